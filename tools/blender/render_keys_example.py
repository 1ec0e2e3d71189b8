"""Renders the key-light pictures of the documentation: a map, its key lights and its residual
(docs/radiance.md), and a glossy ball lit by the map, by a many-light rig and by the key lights
over the residual (docs/manual/18-light-rigs.md).

    blender -b --factory-startup -noaudio --python-exit-code 1 -P render_keys_example.py -- \
        MAP.exr RIG.json KEYS.json OUT_FOLDER

RIG.json is an ordinary rig of the map (say 64 lights), KEYS.json its key lights with the
residual (hv2-batch MAP keys --rig KEYS.json --residual RESIDUAL.exr). Writes into OUT_FOLDER:

- map.png, keys.png, residual.png: the map, the map with a ring round each key light (the disc
  inside the ring is the light's own size where that is larger than a pixel), and the residual,
  all 480 x 240, at one exposure (the brightest 3 % of the map clip to white);
- ball_map.png, ball_rig.png, ball_keys.png: a glossy and a matte ball on a floor under the map
  as the world, under the rig's sun lamps (the map only the camera's backdrop) and under the
  keys with the residual as the world, 320 x 200, Filmic, as an artist would look at them.

HV_EXAMPLE_SAMPLES (default 96) and HV_EXAMPLE_PERCENT (default 100) make a quicker, smaller
render; HV_EXAMPLE_MAPS_ONLY=1 writes the three map pictures only. docs/manual/18-light-rigs.md and docs/radiance.md say how the pictures are put together.
"""

import array
import importlib.util
import math
import os
import sys

import bpy
from mathutils import Vector

here = os.path.dirname(os.path.abspath(__file__))
addon_path = os.path.join(here, "..", "..", "integrations", "blender", "halvane_rig_import.py")
spec = importlib.util.spec_from_file_location("halvane_rig_import", addon_path)
addon = importlib.util.module_from_spec(spec)
spec.loader.exec_module(addon)

map_path, rig_path, keys_path, out = sys.argv[sys.argv.index("--") + 1 :][:4]
os.makedirs(out, exist_ok=True)
PANEL = (480, 240)


# --- The map, its keys and its residual -----------------------------------------------------
def srgb(value):
    value = max(0.0, min(1.0, value))
    return 12.92 * value if value <= 0.0031308 else 1.055 * value ** (1.0 / 2.4) - 0.055


def panel_pixels(path):
    """The image at `path` scaled to PANEL, as a flat RGBA float list, rows bottom first."""
    image = bpy.data.images.load(path, check_existing=False)
    image.scale(*PANEL)
    pixels = array.array("f", [0.0]) * (PANEL[0] * PANEL[1] * 4)
    image.pixels.foreach_get(pixels)
    bpy.data.images.remove(image)
    return pixels


def luminance_percentile(pixels, share):
    values = sorted(0.2126 * pixels[k] + 0.7152 * pixels[k + 1] + 0.0722 * pixels[k + 2]
                    for k in range(0, len(pixels), 4))
    return values[min(len(values) - 1, int(share * len(values)))]


def save_png(pixels, path, exposure=None):
    """Writes linear pixels (times `exposure`, sRGB encoded) or display pixels as an 8-bit PNG."""
    image = bpy.data.images.new(os.path.basename(path), PANEL[0], PANEL[1], alpha=False)
    if exposure is not None:
        pixels = array.array("f", (srgb(v * exposure) if k % 4 != 3 else 1.0
                                   for k, v in enumerate(pixels)))
    image.pixels.foreach_set(pixels)
    image.filepath_raw = path
    image.file_format = "PNG"
    image.save()
    bpy.data.images.remove(image)


def blender_pixel(direction):
    """Where Cycles shows a direction (Blender's frame) on the panel: (x, y), y up from the
    bottom row, as the pixels list has it."""
    u = 0.5 - math.atan2(direction[1], direction[0]) / (2.0 * math.pi)
    v = 0.5 + math.asin(max(-1.0, min(1.0, direction[2]))) / math.pi
    return (u % 1.0) * PANEL[0], v * PANEL[1]


def ring(pixels, centre, radius, colour, width=1.5):
    """Draws a ring (and wraps it round the seam) into display pixels."""
    reach = int(radius + width + 2)
    cx, cy = centre
    for y in range(int(cy) - reach, int(cy) + reach + 1):
        if not 0 <= y < PANEL[1]:
            continue
        for x in range(int(cx) - reach, int(cx) + reach + 1):
            distance = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            if abs(distance - radius) <= width * 0.5:
                k = 4 * (y * PANEL[0] + x % PANEL[0])
                pixels[k : k + 3] = array.array("f", colour)


keys_rig = addon.read_rig(keys_path)
map_pixels = panel_pixels(map_path)
# The brightest 3 % of the map clip: the key lights stand out, and what is left of them in the
# residual shows.
exposure = 0.9 / max(luminance_percentile(map_pixels, 0.97), 1e-9)
save_png(map_pixels, os.path.join(out, "map.png"), exposure)
marked = array.array("f", (srgb(v * exposure) if k % 4 != 3 else 1.0 for k, v in enumerate(map_pixels)))
for light in keys_rig.lights:
    if light.role != "key":
        continue
    centre = blender_pixel(light.direction)
    own = 0.5 * light.diameter_degrees / 360.0 * PANEL[0]
    ring(marked, centre, max(own, 0.0) + 7.0, (1.0, 0.1, 0.6), width=2.0)
save_png(marked, os.path.join(out, "keys.png"))
residual = addon.residual_file(keys_rig, keys_path)
save_png(panel_pixels(residual), os.path.join(out, "residual.png"), exposure)


# --- Balls on a floor -----------------------------------------------------------------------
def set_up_scene():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.engine = "CYCLES"
    scene.cycles.device = "CPU"
    scene.cycles.samples = int(os.environ.get("HV_EXAMPLE_SAMPLES", "96"))
    scene.cycles.use_denoising = False
    scene.cycles.seed = 3
    scene.render.resolution_x = 320
    scene.render.resolution_y = 200
    scene.render.resolution_percentage = int(os.environ.get("HV_EXAMPLE_PERCENT", "100"))
    scene.render.use_persistent_data = True
    scene.render.image_settings.file_format = "PNG"

    def material(name, colour, roughness, metallic=0.0):
        made = bpy.data.materials.new(name)
        made.use_nodes = True
        bsdf = made.node_tree.nodes["Principled BSDF"]
        bsdf.inputs["Base Color"].default_value = colour + (1.0,)
        bsdf.inputs["Roughness"].default_value = roughness
        bsdf.inputs["Metallic"].default_value = metallic
        return made

    bpy.ops.mesh.primitive_uv_sphere_add(segments=96, ring_count=48, radius=1.0, location=(-1.15, 0, 0))
    bpy.ops.object.shade_smooth()
    bpy.context.object.data.materials.append(material("glossy", (0.9, 0.9, 0.9), 0.12, 1.0))
    bpy.ops.mesh.primitive_uv_sphere_add(segments=96, ring_count=48, radius=1.0, location=(1.15, 0, 0))
    bpy.ops.object.shade_smooth()
    bpy.context.object.data.materials.append(material("matte", (0.8, 0.8, 0.8), 0.7))
    bpy.ops.mesh.primitive_plane_add(size=200.0, location=(0, 0, -1.0))
    bpy.context.object.data.materials.append(material("floor", (0.5, 0.5, 0.5), 0.8))

    # The camera looks along the brightest key's light, so the ball shows its highlight.
    brightest = max((l for l in keys_rig.lights if l.role == "key"), key=lambda l: sum(l.energy),
                    default=None)
    towards = Vector(brightest.direction if brightest else (0.0, -1.0, 0.0))
    towards.z = 0.0
    towards = towards.normalized() if towards.length > 1e-6 else Vector((0.0, -1.0, 0.0))
    side = Vector((-towards.y, towards.x, 0.0))
    for obj in list(scene.objects):  # the balls side by side across the view
        x = obj.location.x
        if obj.type == "MESH" and abs(x) > 0.1:
            obj.location = side * x
    camera = bpy.data.objects.new("camera", bpy.data.cameras.new("camera"))
    camera.location = towards * 7.0 + Vector((0.0, 0.0, 1.6))
    camera.rotation_mode = "QUATERNION"
    camera.rotation_quaternion = (Vector((0.0, 0.0, -0.2)) - camera.location).to_track_quat("-Z", "Y")
    camera.data.lens = 45
    scene.collection.objects.link(camera)
    scene.camera = camera
    return scene


def camera_backdrop_only(scene):
    """The world shows itself to the camera only: every other ray sees black."""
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


def render(scene, name):
    scene.render.filepath = os.path.join(out, name)
    bpy.ops.render.render(write_still=True)


if os.environ.get("HV_EXAMPLE_MAPS_ONLY"):
    sys.exit(0)
scene = set_up_scene()
collection = addon.import_rig(bpy.context, rig_path, map_path)
for lamp in collection.objects:
    lamp.hide_render = True
render(scene, "ball_map.png")
for lamp in collection.objects:
    lamp.hide_render = False
camera_backdrop_only(scene)
render(scene, "ball_rig.png")

scene = set_up_scene()
addon.import_rig(bpy.context, keys_path)  # the keys, the residual as the world
render(scene, "ball_keys.png")
