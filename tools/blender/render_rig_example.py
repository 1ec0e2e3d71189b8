"""Renders the picture in docs/images/blender-rig.png: a matte ball and blocks on a floor, lit on
the left by the map as Blender's world and on the right by the map's light rig, imported by the
add-on (with the map shown only to the camera, as a backdrop).

    blender -b --factory-startup -noaudio --python-exit-code 1 -P render_rig_example.py -- \
        MAP.exr RIG.json OUT_FOLDER

writes OUT_FOLDER/world.png and OUT_FOLDER/rig.png (Filmic, as an artist would look at them);
docs/blender.md says how they are put side by side.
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
scene.cycles.samples = 128
scene.cycles.use_denoising = False
scene.cycles.seed = 3
scene.render.resolution_x = 480
scene.render.resolution_y = 320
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
world = scene.world
world.cycles_visibility.diffuse = False
world.cycles_visibility.glossy = False
world.cycles_visibility.transmission = False
world.cycles_visibility.scatter = False
scene.render.filepath = os.path.join(out, "rig.png")
bpy.ops.render.render(write_still=True)
