"""Renders the picture in docs/images/blender-rig.png: a matte ball and blocks on a floor, lit on
the left by the map as Blender's world and on the right by the map's light rig, imported by the
add-on (the map is then only the camera's backdrop: a Light Path node shows it to camera rays
and black to every other ray).

    blender -b --factory-startup -noaudio --python-exit-code 1 -P render_rig_example.py -- \
        MAP.exr RIG.json OUT_FOLDER

writes OUT_FOLDER/world.png and OUT_FOLDER/rig.png (Filmic, as an artist would look at them);
docs/blender.md says how they are put side by side. HV_EXAMPLE_SAMPLES (default 96) and
HV_EXAMPLE_PERCENT (default 100) make a quicker, smaller picture.
"""

import importlib.util
import os
import sys

import bpy
from mathutils import Vector

here = os.path.dirname(os.path.abspath(__file__))
addon_path = os.path.join(here, "..", "..", "integrations", "blender", "halvane_rig_import.py")
spec = importlib.util.spec_from_file_location("halvane_rig_import", addon_path)
addon = importlib.util.module_from_spec(spec)
spec.loader.exec_module(addon)

map_path, rig_path, out = sys.argv[sys.argv.index("--") + 1 :][:3]

bpy.ops.wm.read_factory_settings(use_empty=True)
scene = bpy.context.scene
scene.render.engine = "CYCLES"
scene.cycles.device = "CPU"
scene.cycles.samples = int(os.environ.get("HV_EXAMPLE_SAMPLES", "96"))
scene.cycles.use_denoising = False
scene.cycles.seed = 3
scene.render.resolution_x = 480
scene.render.resolution_y = 320
scene.render.resolution_percentage = int(os.environ.get("HV_EXAMPLE_PERCENT", "100"))
scene.render.use_persistent_data = True
scene.render.image_settings.file_format = "PNG"


def matte(name, colour):
    material = bpy.data.materials.new(name)
    material.use_nodes = True
    bsdf = material.node_tree.nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = colour + (1.0,)
    bsdf.inputs["Roughness"].default_value = 0.6
    return material


def place(obj, material):
    obj.data.materials.append(material)
    return obj


bpy.ops.mesh.primitive_uv_sphere_add(segments=64, ring_count=32, radius=1.0, location=(0, 0, 0))
bpy.ops.object.shade_smooth()
place(bpy.context.object, matte("ball", (0.8, 0.8, 0.8)))
bpy.ops.mesh.primitive_cube_add(size=1.0, location=(1.9, 0.6, -0.5))
bpy.context.object.rotation_euler = (0, 0, 0.5)
place(bpy.context.object, matte("block", (0.7, 0.25, 0.2)))
bpy.ops.mesh.primitive_cylinder_add(radius=0.45, depth=1.6, location=(-1.8, 0.9, -0.2))
place(bpy.context.object, matte("post", (0.25, 0.4, 0.7)))
bpy.ops.mesh.primitive_plane_add(size=200.0, location=(0, 0, -1.0))
place(bpy.context.object, matte("floor", (0.5, 0.5, 0.5)))

camera = bpy.data.objects.new("camera", bpy.data.cameras.new("camera"))
camera.location = (0.0, -7.5, 2.2)
camera.rotation_mode = "QUATERNION"
camera.rotation_quaternion = (Vector((0.0, 0.0, -0.3)) - camera.location).to_track_quat("-Z", "Y")
camera.data.lens = 32
scene.collection.objects.link(camera)
scene.camera = camera

# Left: the map lights the scene as the world.
collection = addon.import_rig(bpy.context, rig_path, map_path)
lamps = list(collection.objects)
for lamp in lamps:
    lamp.hide_render = True
scene.render.filepath = os.path.join(out, "world.png")
bpy.ops.render.render(write_still=True)

# Right: the rig's sun lamps light it; the world is only the camera's backdrop.
for lamp in lamps:
    lamp.hide_render = False
tree = scene.world.node_tree
output = next(node for node in tree.nodes if node.type == "OUTPUT_WORLD")
background = output.inputs["Surface"].links[0].from_node
path = tree.nodes.new("ShaderNodeLightPath")
black = tree.nodes.new("ShaderNodeBackground")
black.inputs["Color"].default_value = (0.0, 0.0, 0.0, 1.0)
mix = tree.nodes.new("ShaderNodeMixShader")
tree.links.new(path.outputs["Is Camera Ray"], mix.inputs["Fac"])
tree.links.new(black.outputs["Background"], mix.inputs[1])
tree.links.new(background.outputs["Background"], mix.inputs[2])
tree.links.new(mix.outputs["Shader"], output.inputs["Surface"])
scene.render.filepath = os.path.join(out, "rig.png")
bpy.ops.render.render(write_still=True)
