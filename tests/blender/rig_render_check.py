"""Renders maps and their light rigs with Cycles and compares them: Blender is the judge.

Run inside Blender (CTest does this):

    blender -b --factory-startup -noaudio --python-exit-code 1 -P rig_render_check.py -- \
        CHECK --addon halvane_rig_import.py [--hv2-batch hv2-batch] [--map MAP.exr]

CHECK is one of
  import  the add-on's frames and its refusal of broken rigs (no rendering)
  spots   one-spot maps: the light's direction fitted from a matte ball seen from above, and the
          brightness of a plane facing it, the map as the world against the imported rig
  floor   a real map and its 64-light rig: a matte sphere on a floor, mean brightness
  keys    key lights over a residual (a synthetic sun sky and a real map) against the map: a matte
          sphere on a floor (mean brightness) and a glossy sphere (8 x 8 blocks against the
          render's own seed-to-seed noise)

Every figure is printed on a line starting "FIGURE"; a failed requirement on a line starting
"FAIL", and the script then raises, so Blender exits with status 1. Work files go into a
temporary folder that is removed at the end (kept when HV_KEEP_BLENDER_WORK is set).
HV_SPOT_CASES=N runs only the first N one-spot maps (while working on the check).
"""

import array
import importlib.util
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile

import bpy

MAP_WIDTH = 1024
MAP_HEIGHT = 512
SPOT_PIXELS = 3  # the spot is SPOT_PIXELS x SPOT_PIXELS map pixels, about 1 degree
DIRECTION_TOLERANCE_DEGREES = 1.0
BRIGHTNESS_TOLERANCE = 0.02

# Ball: an orthographic camera looks straight down on a unit sphere at the origin.
BALL_PIXELS = 64
# Cycles 3 picks one lamp a sample: the lamps of one spot cost samples to shade the ball evenly.
BALL_SAMPLES = 64
BALL_VIEW = 2.1  # the camera's view, in scene units across


def fail(message):
    print("FAIL " + message, flush=True)
    raise SystemExit(1)


def figure(message):
    print("FIGURE " + message, flush=True)


# --- Directions ---------------------------------------------------------------------------------
def normalise(v):
    length = math.sqrt(sum(c * c for c in v))
    return tuple(c / length for c in v)


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def angle_degrees(a, b):
    return math.degrees(math.acos(max(-1.0, min(1.0, dot(normalise(a), normalise(b))))))


def cycles_direction(col, row, width=MAP_WIDTH, height=MAP_HEIGHT, half=False):
    """The direction Cycles shows at the centre of map pixel (col, row), row 0 the top row.

    Cycles (kernel/camera/projection.h): u = 0.5 - atan2(d.y, d.x) / 2 pi,
    v = 0.5 + asin(d.z) / pi, v = 1 at the top row. A half dome's rows run from the zenith to
    the horizon.
    """
    u = (col + 0.5) / width
    v = 1.0 - (row + 0.5) / height
    longitude = (0.5 - u) * 2.0 * math.pi
    elevation = v * 0.5 * math.pi if half else (v - 0.5) * math.pi
    return (
        math.cos(elevation) * math.cos(longitude),
        math.cos(elevation) * math.sin(longitude),
        math.sin(elevation),
    )


def map_frame_direction(col, row, width=MAP_WIDTH, height=MAP_HEIGHT):
    """The dome map's (".5am") direction of pixel (col, row): longitude grows with the column."""
    u = (col + 0.5) / width
    longitude = 2.0 * math.pi * (u - 0.5)
    elevation = math.pi * (0.5 - (row + 0.5) / height)
    return (
        math.cos(elevation) * math.cos(longitude),
        math.cos(elevation) * math.sin(longitude),
        math.sin(elevation),
    )


def pixel_solid_angle(row, width=MAP_WIDTH, height=MAP_HEIGHT, half=False):
    span = 0.5 * math.pi if half else math.pi
    top = 0.5 * math.pi - span * row / height
    bottom = 0.5 * math.pi - span * (row + 1) / height
    return (2.0 * math.pi / width) * (math.sin(top) - math.sin(bottom))


# Blender's frame from the others (the add-on's own table is what is under test; these are the
# documented conventions written out independently).
def blender_to_usd(b):
    return (b[1], b[2], b[0])


def blender_to_map(b):
    return (b[0], -b[1], b[2])


def map_to_blender(m):
    return (m[0], -m[1], m[2])


def map_to_legacy_y(m):
    return (m[0], m[2], -m[1])


def rotate_z(v, degrees):
    c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))
    return (v[0] * c - v[1] * s, v[0] * s + v[1] * c, v[2])


# --- Files --------------------------------------------------------------------------------------
def load_addon(path):
    spec = importlib.util.spec_from_file_location("halvane_rig_import", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def write_spot_map(oiiotool, path, spot_cols, spot_rows, irradiance=1.0, half=False):
    """A black float EXR, MAP_WIDTH wide and MAP_HEIGHT high (half that for a half dome), with
    one spot whose irradiance on a facing surface is `irradiance`, written by OpenImageIO's
    oiiotool; returns the spot's energy-weighted direction in Blender's frame."""
    height = MAP_HEIGHT // 2 if half else MAP_HEIGHT
    solid = sum(pixel_solid_angle(r, height=height, half=half) for r in spot_rows) * len(spot_cols)
    radiance = irradiance / solid
    command = [oiiotool, "--create", "%dx%d" % (MAP_WIDTH, height), "3"]
    centre = [0.0, 0.0, 0.0]
    for row in spot_rows:
        for col in spot_cols:
            col %= MAP_WIDTH
            command += ["--fill:color=%.9g,%.9g,%.9g" % ((radiance,) * 3), "1x1+%d+%d" % (col, row)]
            weight = pixel_solid_angle(row, height=height, half=half)
            direction = cycles_direction(col, row, height=height, half=half)
            centre = [c + weight * x for c, x in zip(centre, direction)]
    command += ["-d", "float", "-o", path]
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        fail("oiiotool could not write %s:\n%s" % (path, result.stderr))
    return normalise(centre)


def read_exr_pixels(path):
    image = bpy.data.images.load(path, check_existing=False)
    width, height = image.size
    pixels = array.array("f", [0.0]) * (width * height * 4)
    image.pixels.foreach_get(pixels)
    bpy.data.images.remove(image)
    return width, height, pixels


def write_rig(path, frame_fields, lights, map_file="spot.exr"):
    document = {
        "format": "halvane-light-rig",
        "version": 2 if "frame" in frame_fields else 1,
        "map": {"file": map_file, "width": 600, "height": 300, "dome": "full",
                "totalEnergy": [1.0, 1.0, 1.0]},
        "orientation": frame_fields,
        "lights": lights,
    }
    with open(path, "w", encoding="utf-8") as file:
        json.dump(document, file)


def run_batch(hv2_batch, arguments):
    command = [hv2_batch] + arguments + ["--quiet"]
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        fail("%s exited with %d:\n%s%s" % (" ".join(command), result.returncode, result.stdout,
                                           result.stderr))


# --- Scenes -------------------------------------------------------------------------------------
def empty_scene(pixels_x, pixels_y, samples, bounces):
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.engine = "CYCLES"
    scene.cycles.device = "CPU"
    scene.cycles.samples = samples
    scene.cycles.use_adaptive_sampling = False
    scene.cycles.use_denoising = False
    scene.cycles.seed = 7
    scene.cycles.max_bounces = bounces
    scene.cycles.diffuse_bounces = bounces
    scene.cycles.glossy_bounces = 0
    scene.cycles.transmission_bounces = 0
    scene.cycles.volume_bounces = 0
    scene.cycles.transparent_max_bounces = 0
    scene.cycles.caustics_reflective = False
    scene.cycles.caustics_refractive = False
    # A tiny pixel filter puts every sample at its pixel's centre, where the normals are known.
    scene.cycles.filter_width = 0.01
    scene.render.threads_mode = "FIXED"
    scene.render.threads = 2
    scene.render.resolution_x = pixels_x
    scene.render.resolution_y = pixels_y
    scene.render.resolution_percentage = 100
    scene.render.film_transparent = True
    scene.render.use_compositing = False
    scene.render.use_sequencer = False
    # Keeps Cycles' scene between renders: the world's importance map is built once a map.
    scene.render.use_persistent_data = True
    scene.view_settings.view_transform = "Standard"
    scene.view_settings.look = "None"
    scene.view_settings.exposure = 0.0
    scene.view_settings.gamma = 1.0
    scene.render.image_settings.file_format = "OPEN_EXR"
    scene.render.image_settings.color_depth = "32"
    scene.world = bpy.data.worlds.new("black")
    scene.world.use_nodes = True
    scene.world.node_tree.nodes["Background"].inputs["Color"].default_value = (0, 0, 0, 1)
    return scene


def matte(name, albedo):
    material = bpy.data.materials.new(name)
    material.use_nodes = True
    nodes = material.node_tree.nodes
    nodes.clear()
    diffuse = nodes.new("ShaderNodeBsdfDiffuse")
    diffuse.inputs["Color"].default_value = (albedo, albedo, albedo, 1.0)
    output = nodes.new("ShaderNodeOutputMaterial")
    material.node_tree.links.new(diffuse.outputs["BSDF"], output.inputs["Surface"])
    return material


def add_object(scene, obj, material):
    scene.collection.objects.link(obj)
    obj.data.materials.append(material)
    return obj


def add_sphere(scene, material, location=(0.0, 0.0, 0.0)):
    bpy.ops.mesh.primitive_uv_sphere_add(segments=128, ring_count=64, radius=1.0, location=location)
    sphere = bpy.context.object
    bpy.ops.object.shade_smooth()
    sphere.data.materials.append(material)
    return sphere


def add_plane(scene, material, size, location, normal):
    from mathutils import Vector

    bpy.ops.mesh.primitive_plane_add(size=size, location=location)
    plane = bpy.context.object
    plane.rotation_mode = "QUATERNION"
    plane.rotation_quaternion = Vector(normal).to_track_quat("Z", "Y")
    plane.data.materials.append(material)
    return plane


def add_camera(scene, location, looking_along, ortho_scale=None, lens=None):
    from mathutils import Vector

    data = bpy.data.cameras.new("camera")
    if ortho_scale is not None:
        data.type = "ORTHO"
        data.ortho_scale = ortho_scale
    else:
        data.lens = lens
    camera = bpy.data.objects.new("camera", data)
    camera.location = location
    camera.rotation_mode = "QUATERNION"
    # A camera looks along its local -Z; keep its up close to the scene's +Y (top view) or +Z.
    up = "Y"
    camera.rotation_quaternion = (-Vector(looking_along)).to_track_quat("Z", up)
    scene.collection.objects.link(camera)
    scene.camera = camera
    return camera


def render(scene, path):
    scene.render.filepath = path
    bpy.ops.render.render(write_still=True)
    return read_exr_pixels(path)


def set_world_map(scene, map_path):
    """The map as the world, untouched (Cycles' own lat-long mapping)."""
    world = bpy.data.worlds.new("map")
    world.use_nodes = True
    nodes = world.node_tree.nodes
    texture = nodes.new("ShaderNodeTexEnvironment")
    texture.image = bpy.data.images.load(map_path, check_existing=True)
    world.node_tree.links.new(texture.outputs["Color"], nodes["Background"].inputs["Color"])
    scene.world = world


def hide_lamps(scene, hidden):
    for obj in scene.objects:
        if obj.type == "LIGHT":
            obj.hide_render = hidden


# --- Measuring ----------------------------------------------------------------------------------
def ball_samples(width, height, pixels):
    """(normal, value) of the ball's pixels, seen from above, away from its rim."""
    samples = []
    for j in range(height):
        for i in range(width):
            x = ((i + 0.5) / width - 0.5) * BALL_VIEW
            y = ((j + 0.5) / height - 0.5) * BALL_VIEW
            r2 = x * x + y * y
            if r2 > 0.93 ** 2:
                continue
            start = (j * width + i) * 4
            value = (pixels[start] + pixels[start + 1] + pixels[start + 2]) / 3.0
            samples.append(((x, y, math.sqrt(1.0 - r2)), value))
    return samples


def solve(m, b):
    """Solves the small linear system m x = b by Gaussian elimination with pivoting; None when
    it is singular."""
    n = len(b)
    rows = [list(m[r]) + [b[r]] for r in range(n)]
    for c in range(n):
        pivot = max(range(c, n), key=lambda r: abs(rows[r][c]))
        if abs(rows[pivot][c]) < 1e-12:
            return None
        rows[c], rows[pivot] = rows[pivot], rows[c]
        for r in range(c + 1, n):
            f = rows[r][c] / rows[c][c]
            if f:
                for k in range(c, n + 1):
                    rows[r][k] -= f * rows[c][k]
    x = [0.0] * n
    for r in range(n - 1, -1, -1):
        x[r] = (rows[r][n] - sum(rows[r][k] * x[k] for k in range(r + 1, n))) / rows[r][r]
    return x


PROFILE_KNOTS = 17  # the shading profile's knots on n . L from -1 to 1


def profile_residual(samples, direction):
    """How far the ball's shading is from any function of n . direction: the least-squares
    residual of a piecewise-linear profile in n . direction."""
    k = PROFILE_KNOTS
    m = [[0.0] * k for _ in range(k)]
    b = [0.0] * k
    rows = []
    for n, v in samples:
        t = (dot(n, direction) + 1.0) * 0.5 * (k - 1)
        i = min(int(t), k - 2)
        f = t - i
        rows.append((i, f, v))
        w0, w1 = 1.0 - f, f
        m[i][i] += w0 * w0
        m[i][i + 1] += w0 * w1
        m[i + 1][i] += w0 * w1
        m[i + 1][i + 1] += w1 * w1
        b[i] += w0 * v
        b[i + 1] += w1 * v
    for i in range(k):  # knots no pixel reaches stay at zero
        m[i][i] += 1e-9
    g = solve(m, b)
    return sum((v - (1.0 - f) * g[i] - f * g[i + 1]) ** 2 for i, f, v in rows)


def fit_light(samples):
    """The direction of the light on the ball. Any light that is round about its direction (a
    small spot, a wide sun, several coaxial ones) shades a matte ball as some function of
    n . L; the fit finds the L for which the shading is most nearly such a function (a
    piecewise-linear profile, least squares), starting from the linear Lambertian fit
    value = a . n over the brightest pixels."""
    brightest = max(value for _, value in samples)
    if brightest <= 0.0:
        return None
    chosen = [(n, v) for n, v in samples if v > 0.5 * brightest]
    m = [[sum(n[r] * n[c] for n, _ in chosen) for c in range(3)] for r in range(3)]
    a = solve(m, [sum(n[r] * v for n, v in chosen) for r in range(3)])
    if a is None:
        return None
    start = normalise(a)
    # Nelder-Mead on the plane tangent to the start.
    helper = (1.0, 0.0, 0.0) if abs(start[0]) < 0.9 else (0.0, 1.0, 0.0)
    e1 = normalise(cross(start, helper))
    e2 = cross(start, e1)

    def at(p):
        return normalise(tuple(start[i] + p[0] * e1[i] + p[1] * e2[i] for i in range(3)))

    def cost(p):
        return profile_residual(samples, at(p))

    simplex = [(0.0, 0.0), (0.03, 0.0), (0.0, 0.03)]
    costs = [cost(p) for p in simplex]
    for _ in range(200):
        order = sorted(range(3), key=lambda i: costs[i])
        simplex = [simplex[i] for i in order]
        costs = [costs[i] for i in order]
        if max(abs(simplex[i][j] - simplex[0][j]) for i in (1, 2) for j in (0, 1)) < 2e-5:
            break
        centre = tuple((simplex[0][j] + simplex[1][j]) / 2.0 for j in (0, 1))
        worst = simplex[2]
        reflected = tuple(2.0 * centre[j] - worst[j] for j in (0, 1))
        r_cost = cost(reflected)
        if r_cost < costs[0]:
            expanded = tuple(3.0 * centre[j] - 2.0 * worst[j] for j in (0, 1))
            e_cost = cost(expanded)
            simplex[2], costs[2] = (expanded, e_cost) if e_cost < r_cost else (reflected, r_cost)
        elif r_cost < costs[1]:
            simplex[2], costs[2] = reflected, r_cost
        else:
            contracted = tuple((centre[j] + worst[j]) / 2.0 for j in (0, 1))
            c_cost = cost(contracted)
            if c_cost < costs[2]:
                simplex[2], costs[2] = contracted, c_cost
            else:
                for i in (1, 2):
                    simplex[i] = tuple((simplex[i][j] + simplex[0][j]) / 2.0 for j in (0, 1))
                    costs[i] = cost(simplex[i])
    best = min(range(3), key=lambda i: costs[i])
    return at(simplex[best])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def mean_value(pixels, luminance=False):
    count = len(pixels) // 4
    if luminance:
        total = sum(0.2126 * pixels[4 * k] + 0.7152 * pixels[4 * k + 1] + 0.0722 * pixels[4 * k + 2]
                    for k in range(count))
    else:
        total = sum(pixels[4 * k] + pixels[4 * k + 1] + pixels[4 * k + 2] for k in range(count)) / 3.0
    return total / count


# --- Checks -------------------------------------------------------------------------------------
# One-spot maps: (name, spot columns, spot rows, the second frame, its rotation in degrees).
# Row 0 is the top of the map; columns wrap at the seam. The second rig proves that the add-on
# turns another frame into Blender's.
SPOT_CASES_ALL = [
    ("seam", (1023, 0, 1), (199, 200, 201), "usd", 0.0),
    ("zenith", (299, 300, 301), (0, 1, 2), "map", 0.0),
    ("horizon", (599, 600, 601), (255, 256, 257), "usd", 0.0),
    ("quadrant +X+Y", (639, 640, 641), (169, 170, 171), "map", 30.0),
    ("quadrant -X+Y", (895, 896, 897), (112, 113, 114), "usd", 0.0),
    ("quadrant +X-Y", (383, 384, 385), (226, 227, 228), "map", 0.0),
    ("quadrant -X-Y", (127, 128, 129), (297, 298, 299), "usd", 120.0),
]


SPOT_CASES = SPOT_CASES_ALL[:int(os.environ["HV_SPOT_CASES"])] if os.environ.get("HV_SPOT_CASES") else SPOT_CASES_ALL


class Bench:
    """A scene with a matte ball under a top view and a matte plane facing a given direction."""

    def __init__(self, facing):
        self.scene = empty_scene(BALL_PIXELS, BALL_PIXELS, samples=BALL_SAMPLES, bounces=0)
        white = matte("white", 1.0)
        self.ball = add_sphere(self.scene, white)
        self.plane = add_plane(self.scene, white, 4.0, (100.0, 0.0, 0.0), facing)
        self.top = add_camera(self.scene, (0.0, 0.0, 10.0), (0.0, 0.0, -1.0), ortho_scale=BALL_VIEW)
        eye = tuple(100.0 * (i == 0) + 10.0 * f for i, f in enumerate(facing))
        self.front = add_camera(self.scene, eye, tuple(-f for f in facing), ortho_scale=1.0)

    def measure(self, work, label, addon):
        """(fitted direction, plane irradiance) under whatever lights the scene now has.

        The plane sees the lamps as imported. The ball sees them made sharp (angle 0, with the
        strength a facing surface got from them): a lamp's direction does not depend on its
        size, and a broad light would blur the fit; the sizes are judged by the plane and by the
        ball on the floor."""
        self.plane.hide_render, self.ball.hide_render = False, True
        self.scene.camera = self.front
        _, _, pixels = render(self.scene, os.path.join(work, label + "_plane.exr"))
        # A white Lambertian plane shows irradiance / pi.
        plane = math.pi * mean_value(pixels)
        version = tuple(bpy.app.version)
        kept = []
        for obj in self.scene.objects:
            if obj.type == "LIGHT" and not obj.hide_render:
                data = obj.data
                kept.append((data, data.angle, data.energy))
                data.energy *= addon.sun_facing_fraction(data.angle, version)
                data.angle = 0.0
        self.plane.hide_render, self.ball.hide_render = True, False
        self.scene.camera = self.top
        size_x, size_y, pixels = render(self.scene, os.path.join(work, label + "_ball.exr"))
        for data, angle, energy in kept:
            data.angle, data.energy = angle, energy
        return fit_light(ball_samples(size_x, size_y, pixels)), plane

    def black_world(self):
        self.scene.world = bpy.data.worlds["black"]


def spot_rig(work, addon, hv2_batch, map_path, name, frame, rotation, expected, case):
    """A rig of the spot map in `frame`; written by hv2-batch when given, else by hand."""
    path = os.path.join(work, "%s_%s.json" % (name, frame))
    if hv2_batch:
        run_batch(hv2_batch, [map_path, "varmin:64", "--rig", path, "--rig-frame", frame,
                              "--rig-rotation", str(rotation)])
        return path
    # By hand, as the rig writer states them: the map turns counter-clockwise about the zenith of
    # the dome map's frame, then the axes are renamed for the frame.
    turned = rotate_z(blender_to_map(expected), rotation)
    if frame == "map":
        direction, orientation = turned, {"upAxis": "Z", "rotationDegrees": rotation}
    elif frame == "legacy-y":
        direction, orientation = map_to_legacy_y(turned), {"upAxis": "Y", "rotationDegrees": rotation}
    else:
        b = map_to_blender(turned)
        direction = b if frame == "blender" else blender_to_usd(b)
        orientation = {"frame": frame, "rotationDegrees": rotation}
    write_rig(path, orientation, [{"index": 0, "direction": list(direction),
                                   "energy": [1.0, 1.0, 1.0], "solidAngle": 0.0003,
                                   "angularDiameter": 1.0, "locked": False}],
              map_file=os.path.basename(map_path))
    return path


def check_spots(work, addon, hv2_batch, oiiotool):
    failures = []
    for name, cols, rows, other_frame, rotation in SPOT_CASES:
        slug = name.replace(" ", "_").replace("+", "p").replace("-", "m")
        map_path = os.path.join(work, slug + ".exr")
        expected = write_spot_map(oiiotool, map_path, cols, rows)
        bench = Bench(expected)
        set_world_map(bench.scene, map_path)
        world_dir, world_plane = bench.measure(work, slug + "_world", addon)
        if world_dir is None:
            fail("%s: the ball under the map shows no light to fit" % name)
        figure("%-14s world: %.3f deg from the spot's documented direction, plane irradiance %.4f"
               % (name, angle_degrees(world_dir, expected), world_plane))
        if angle_degrees(world_dir, expected) > DIRECTION_TOLERANCE_DEGREES:
            failures.append("%s: Cycles shows the spot %.2f deg from its documented direction"
                            % (name, angle_degrees(world_dir, expected)))
        bench.black_world()
        for frame, turn in (("blender", 0.0), (other_frame, rotation)):
            rig_path = spot_rig(work, addon, hv2_batch, map_path, slug, frame, turn, expected, name)
            collection = addon.import_rig(bpy.context, rig_path)
            stated_frame = collection["halvane_frame"]
            # The rig turned by `turn` degrees: its light lies where the map, turned the same way
            # as Blender's world by the add-on, shows the spot.
            lamp_dir, lamp_plane = bench.measure(work, "%s_%s" % (slug, frame), addon)
            for obj in list(collection.objects):
                bpy.data.objects.remove(obj)
            bpy.data.collections.remove(collection)
            if lamp_dir is None:
                failures.append("%s, %s frame: the ball under the rig shows no light" % (name, frame))
                continue
            target = world_dir
            if turn:
                target = turned_world_direction(work, bench, addon, rig_path, map_path, slug, frame)
            error = angle_degrees(lamp_dir, target)
            ratio = lamp_plane / world_plane if turn == 0.0 else None
            figure("%-14s rig (%s, rotation %g): %.3f deg from the world's light%s"
                   % (name, stated_frame, turn, error,
                      "" if ratio is None else ", plane irradiance ratio %.4f" % ratio))
            if error > DIRECTION_TOLERANCE_DEGREES:
                failures.append("%s, %s frame: the rig's light is %.2f deg from the world's"
                                % (name, frame, error))
            if ratio is not None and abs(ratio - 1.0) > BRIGHTNESS_TOLERANCE:
                failures.append("%s, %s frame: a facing plane gets %.4f of the world's irradiance"
                                % (name, frame, ratio))
        bpy.ops.wm.read_factory_settings(use_empty=True)
    check_half_dome(work, addon, hv2_batch, oiiotool, failures)
    if failures:
        fail("\n".join(failures))


def check_half_dome(work, addon, hv2_batch, oiiotool, failures):
    """A half dome's map, made the world by the add-on, and its rig agree."""
    map_path = os.path.join(work, "half.exr")
    expected = write_spot_map(oiiotool, map_path, (699, 700, 701), (99, 100, 101), half=True)
    rig_path = os.path.join(work, "half.json")
    if hv2_batch:
        run_batch(hv2_batch, [map_path, "--half", "varmin:64", "--rig", rig_path]
                  + ["--rig-frame", "blender"])
    else:
        write_rig(rig_path, {"frame": "blender", "rotationDegrees": 0.0},
                  [{"index": 0, "direction": list(expected), "energy": [1.0, 1.0, 1.0],
                    "solidAngle": 0.0003, "angularDiameter": 1.0, "locked": False}])
        with open(rig_path, encoding="utf-8") as file:
            document = json.load(file)
        document["map"]["dome"] = "half"
        with open(rig_path, "w", encoding="utf-8") as file:
            json.dump(document, file)
    bench = Bench(expected)
    collection = addon.import_rig(bpy.context, rig_path, map_path)
    hide_lamps(bench.scene, True)
    world_dir, world_plane = bench.measure(work, "half_world", addon)
    hide_lamps(bench.scene, False)
    bench.black_world()
    lamp_dir, lamp_plane = bench.measure(work, "half_rig", addon)
    for obj in list(collection.objects):
        bpy.data.objects.remove(obj)
    if world_dir is None or lamp_dir is None:
        failures.append("half dome: the ball shows no light to fit")
        return
    error_world = angle_degrees(world_dir, expected)
    error_rig = angle_degrees(lamp_dir, world_dir)
    ratio = lamp_plane / world_plane
    figure("%-14s world (the add-on's): %.3f deg from the spot's documented direction; rig: %.3f "
           "deg from the world's light, plane irradiance ratio %.4f"
           % ("half dome", error_world, error_rig, ratio))
    if max(error_world, error_rig) > DIRECTION_TOLERANCE_DEGREES:
        failures.append("half dome: the world's light is %.2f deg from the spot, the rig's %.2f "
                        "deg from the world's" % (error_world, error_rig))
    if abs(ratio - 1.0) > BRIGHTNESS_TOLERANCE:
        failures.append("half dome: a facing plane gets %.4f of the world's irradiance" % ratio)


def turned_world_direction(work, bench, addon, rig_path, map_path, slug, frame):
    """The light of the map as the world that the add-on turns to agree with a turned rig."""
    collection = addon.import_rig(bpy.context, rig_path, map_path)
    hide_lamps(bench.scene, True)
    bench.plane.hide_render, bench.ball.hide_render = True, False
    bench.scene.camera = bench.top
    size_x, size_y, pixels = render(bench.scene, os.path.join(work, "%s_%s_turned.exr" % (slug, frame)))
    direction = fit_light(ball_samples(size_x, size_y, pixels))
    for obj in list(collection.objects):
        bpy.data.objects.remove(obj)
    bpy.data.collections.remove(collection)
    bench.black_world()
    if direction is None:
        fail("%s: the ball under the turned world shows no light" % slug)
    return direction


FLOOR_PIXELS = (96, 64)
FLOOR_SAMPLES = 64


def floor_scene():
    """A matte grey ball resting on a wide matte grey floor, seen from above and to the side;
    the background does not count (transparent film)."""
    scene = empty_scene(FLOOR_PIXELS[0], FLOOR_PIXELS[1], samples=FLOOR_SAMPLES, bounces=2)
    grey = matte("grey", 0.5)
    add_sphere(scene, grey)
    # Wide enough that it hides all the light from below the horizon from the ball.
    add_plane(scene, grey, 2000.0, (0.0, 0.0, -1.0), (0.0, 0.0, 1.0))
    add_camera(scene, (0.0, -6.0, 3.0), (0.0, 6.0, -3.5), lens=40.0)
    return scene


SHARPEST_SUN_DEGREES = 1.5


def check_sharp_sun(rig_path):
    """The sun's lamp (the light of the highest radiance: energy over its cell's solid angle)
    is a sharp sun, so it casts a sharp shadow on the floor: the sunset's sun, 3 degrees above
    the horizon, once shared a light of 15 degrees with the glow along the horizon."""
    with open(rig_path, encoding="utf-8") as file:
        lights = json.load(file)["lights"]

    def luminance(light):
        r, g, b = light["energy"]
        return 0.2126 * r + 0.7152 * g + 0.0722 * b

    total = sum(luminance(light) for light in lights)
    sun = max(lights, key=lambda light: luminance(light) / max(light["solidAngle"], 1e-300))
    elevation = math.degrees(math.asin(max(-1.0, min(1.0, normalise(sun["direction"])[2]))))
    figure("floor sun: lamp angle %.2f deg, %.1f %% of the energy, elevation %.2f deg"
           % (sun["angularDiameter"], 100.0 * luminance(sun) / total, elevation))
    if sun["angularDiameter"] > SHARPEST_SUN_DEGREES:
        fail("the sun's lamp is %.2f degrees wide: its shadow is a blur"
             % sun["angularDiameter"])


def check_floor(work, addon, hv2_batch, map_path):
    if not hv2_batch:
        fail("the floor check needs --hv2-batch")
    rig_path = os.path.join(work, "floor.json")
    run_batch(hv2_batch, [map_path, "varmin:64", "--rig", rig_path]
              + ["--rig-frame", "blender"])
    check_sharp_sun(rig_path)
    scene = floor_scene()
    set_world_map(scene, map_path)
    _, _, world = render(scene, os.path.join(work, "floor_world.exr"))
    scene.world = bpy.data.worlds["black"]
    addon.import_rig(bpy.context, rig_path)
    _, _, lamps = render(scene, os.path.join(work, "floor_rig.exr"))
    world_mean, rig_mean = mean_value(world, luminance=True), mean_value(lamps, luminance=True)
    ratio = rig_mean / world_mean
    channels = [sum(lamps[c::4]) / sum(world[c::4]) for c in range(3)]
    figure("floor %s: mean luminance, map %.5f, rig %.5f, ratio %.4f (R %.4f, G %.4f, B %.4f)"
           % (os.path.basename(map_path), world_mean, rig_mean, ratio, *channels))
    if abs(ratio - 1.0) > BRIGHTNESS_TOLERANCE:
        fail("the rig renders the ball on the floor at %.4f of the map's mean brightness" % ratio)


# --- Key lights over a residual ---------------------------------------------------------------
# The synthetic sky: 1024 x 512, a smooth sky and ground with a warm glow towards the sun, and a
# sun disc 2 degrees across (about 6 pixels of 0.35 degrees), edges antialiased.
SKY_SIZE = (1024, 512)
SUN_DEGREES = 2.0
SUN_ELEVATION, SUN_AZIMUTH = 35.0, 40.0  # degrees, Blender's frame (azimuth from +X towards +Y)
SUN_IRRADIANCE = (4.0, 3.6, 3.0)  # on a surface facing the sun
KEYS_BRIGHTNESS_TOLERANCE = 0.01
GLOSSY_PIXELS = 64
GLOSSY_SAMPLES = 64
GLOSSY_BLOCK = 8
GLOSSY_ROUGHNESS = 0.2
GLOSSY_NOISE_FACTOR = 2.0
SEEDS = (7, 8, 9)  # the map, the map again, keys and residual


def sky_radiance(d, sun):
    elevation = math.asin(max(-1.0, min(1.0, d[2])))
    if elevation < 0.0:
        return (0.10 + 0.02 * d[0], 0.08, 0.06 - 0.01 * d[1])
    s = math.sin(elevation)
    towards_sun = max(0.0, dot(normalise((d[0], d[1], 0.0)), normalise((sun[0], sun[1], 0.0))))
    glow = towards_sun ** 2 * (1.0 - s) ** 4
    base = 0.3 + 0.7 * (1.0 - s)
    return (0.25 * base + 0.9 * glow, 0.45 * base + 0.6 * glow, 0.9 * base + 0.3 * glow)


def write_float_map(oiiotool, path, width, height, rows):
    """Writes RGB rows (top row first, each a flat list) as a float EXR: a PFM file (little
    endian float32, bottom row first) that oiiotool turns into the EXR."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    pfm = path + ".pfm"
    with open(pfm, "wb") as file:
        file.write(b"PF\n%d %d\n-1.0\n" % (width, height))
        for row in reversed(rows):
            data = array.array("f", row)
            if sys.byteorder != "little":
                data.byteswap()
            data.tofile(file)
    result = subprocess.run([oiiotool, pfm, "-d", "float", "-o", path], capture_output=True, text=True)
    os.remove(pfm)
    if result.returncode != 0:
        fail("oiiotool could not write %s:\n%s" % (path, result.stderr))


def write_sun_sky(oiiotool, map_path, residual_path):
    """The synthetic sky with its sun, and the same sky without the sun: the exact residual.
    Returns the sun's key light (energy and its energy-weighted direction, Blender's frame) and
    the residual's total energy, both as sums over the map's pixels."""
    width, height = SKY_SIZE
    el, az = math.radians(SUN_ELEVATION), math.radians(SUN_AZIMUTH)
    sun = (math.cos(el) * math.cos(az), math.cos(el) * math.sin(az), math.sin(el))
    cos_radius = math.cos(math.radians(0.5 * SUN_DEGREES))
    disc_radiance = [e / (2.0 * math.pi * (1.0 - cos_radius)) for e in SUN_IRRADIANCE]
    near = math.cos(math.radians(SUN_DEGREES))
    sub = 8
    rows, residual_rows = [], []
    key_energy, key_centre, residual_energy = [0.0] * 3, [0.0] * 3, [0.0] * 3
    for row in range(height):
        omega = pixel_solid_angle(row, width, height)
        line, residual_line = [], []
        for col in range(width):
            d = cycles_direction(col, row, width, height)
            sky = sky_radiance(d, sun)
            residual_line.extend(sky)
            residual_energy = [e + c * omega for e, c in zip(residual_energy, sky)]
            cover = 0.0
            if dot(d, sun) > near:  # the share of the pixel inside the disc
                inside = 0
                for j in range(sub):
                    for i in range(sub):
                        u = (col + (i + 0.5) / sub) / width
                        t = (row + (j + 0.5) / sub) / height
                        lon, lat = (0.5 - u) * 2.0 * math.pi, (0.5 - t) * math.pi
                        p = (math.cos(lat) * math.cos(lon), math.cos(lat) * math.sin(lon), math.sin(lat))
                        inside += dot(p, sun) >= cos_radius
                cover = inside / float(sub * sub)
            if cover > 0.0:
                line.extend(c + cover * r for c, r in zip(sky, disc_radiance))
                weight = cover * omega
                key_energy = [e + weight * r for e, r in zip(key_energy, disc_radiance)]
                key_centre = [c + weight * disc_radiance[1] * x for c, x in zip(key_centre, d)]
            else:
                line.extend(sky)
        rows.append(line)
        residual_rows.append(residual_line)
    write_float_map(oiiotool, map_path, width, height, rows)
    write_float_map(oiiotool, residual_path, width, height, residual_rows)
    return key_energy, normalise(key_centre), residual_energy


def write_keys_rig(path, map_path, residual_path, key_energy, key_direction, residual_energy):
    """The synthetic sky's exact decomposition as a rig: the sun as the one key light, the sky
    without it as the residual."""
    folder = os.path.dirname(path)
    total = [k + r for k, r in zip(key_energy, residual_energy)]
    document = {
        "format": "halvane-light-rig", "version": 3,
        "map": {"file": os.path.basename(map_path), "width": SKY_SIZE[0], "height": SKY_SIZE[1],
                "dome": "full", "totalEnergy": total},
        "orientation": {"frame": "blender", "upAxis": "Z", "rotationDegrees": 0.0},
        "lights": [{"index": 0, "role": "key", "direction": list(key_direction),
                    "energy": key_energy, "solidAngle": 0.001, "angularDiameter": SUN_DEGREES,
                    "locked": False}],
        "residual": {"file": os.path.relpath(residual_path, folder), "width": SKY_SIZE[0],
                     "height": SKY_SIZE[1], "totalEnergy": residual_energy},
    }
    with open(path, "w", encoding="utf-8") as file:
        json.dump(document, file)


def glossy_scene(towards):
    """A glossy ball seen from the side along the horizontal direction `towards` (the camera
    stands there, so the brightest key's highlight faces it); only direct light, orthographic,
    transparent film."""
    scene = empty_scene(GLOSSY_PIXELS, GLOSSY_PIXELS, samples=GLOSSY_SAMPLES, bounces=0)
    material = bpy.data.materials.new("glossy")
    material.use_nodes = True
    nodes = material.node_tree.nodes
    nodes.clear()
    glossy = nodes.new("ShaderNodeBsdfGlossy")
    glossy.distribution = "GGX"
    glossy.inputs["Color"].default_value = (0.8, 0.8, 0.8, 1.0)
    glossy.inputs["Roughness"].default_value = GLOSSY_ROUGHNESS
    output = nodes.new("ShaderNodeOutputMaterial")
    material.node_tree.links.new(glossy.outputs["BSDF"], output.inputs["Surface"])
    add_sphere(scene, material)
    scene.cycles.glossy_bounces = 1
    flat = normalise((towards[0], towards[1], 0.0))
    add_camera(scene, tuple(10.0 * c for c in flat), tuple(-c for c in flat), ortho_scale=BALL_VIEW)
    return scene


def block_means(pixels, width, height, block):
    """Mean luminance of each block x block square, row by row."""
    means = []
    for by in range(0, height, block):
        for bx in range(0, width, block):
            total = 0.0
            for j in range(by, by + block):
                for i in range(bx, bx + block):
                    k = 4 * (j * width + i)
                    total += 0.2126 * pixels[k] + 0.7152 * pixels[k + 1] + 0.0722 * pixels[k + 2]
            means.append(total / (block * block))
    return means


def rms_relative(a, b):
    """RMS difference of two block lists over the blocks either covers, relative to the mean of
    `a` there."""
    pairs = [(x, y) for x, y in zip(a, b) if x > 0.0 or y > 0.0]
    mean = sum(x for x, _ in pairs) / len(pairs)
    return math.sqrt(sum((x - y) ** 2 for x, y in pairs) / len(pairs)) / mean


def render_seeds(scene, work, label, seeds):
    images = []
    for seed in seeds:
        scene.cycles.seed = seed
        _, _, pixels = render(scene, os.path.join(work, "%s_%d.exr" % (label, seed)))
        images.append(pixels)
    return images


def compare_keys(work, addon, name, map_path, rig_path, failures):
    """The map as the world against the rig's keys over its residual (the add-on's world): a
    matte ball on a floor (mean brightness) and a glossy ball (8 x 8 blocks against the map's
    own seed-to-seed noise)."""
    rig = addon.read_rig(rig_path)
    keys = [light for light in rig.lights if light.role == "key"]
    if rig.residual is None or not keys:
        failures.append("%s: the rig has no residual or no key light" % name)
        return
    brightest = max(keys, key=lambda light: sum(light.energy))
    map_energy = [0.0] * 3
    for light in keys:
        map_energy = [m + e for m, e in zip(map_energy, light.energy)]
    with open(rig_path, encoding="utf-8") as file:
        stated = json.load(file)["map"]["totalEnergy"]
    together = [k + r for k, r in zip(map_energy, rig.residual.total_energy)]
    figure("keys %s: %d key lights, the brightest %.2f deg across, %.1f %% of the map's energy; "
           "keys + residual / the map's stated energy: %s"
           % (name, len(keys), brightest.diameter_degrees, 100.0 * sum(brightest.energy) / sum(together),
              ", ".join("%.6f" % (t / m) if m > 0.0 else "-" for t, m in zip(together, stated))))

    scene = floor_scene()
    set_world_map(scene, map_path)
    world = render_seeds(scene, work, name + "_floor_map", SEEDS[:2])
    addon.import_rig(bpy.context, rig_path)
    if scene.world.name.startswith("black") or scene.world.name == "map":
        failures.append("%s: the add-on did not make the residual the world" % name)
    scene.cycles.seed = SEEDS[2]
    _, _, lamps = render(scene, os.path.join(work, name + "_floor_keys.exr"))
    means = [mean_value(p, luminance=True) for p in world + [lamps]]
    ratio = means[2] / means[0]
    channels = [sum(lamps[c::4]) / sum(world[0][c::4]) for c in range(3)]
    figure("keys %s floor: mean luminance, map %.5f (seed %d: %.5f), keys + residual %.5f, "
           "ratio %.4f (R %.4f, G %.4f, B %.4f); the map's seed-to-seed ratio %.4f"
           % (name, means[0], SEEDS[1], means[1], means[2], ratio, *channels, means[1] / means[0]))
    if abs(ratio - 1.0) > KEYS_BRIGHTNESS_TOLERANCE:
        failures.append("%s: keys and residual render the ball on the floor at %.4f of the map's "
                        "mean brightness" % (name, ratio))

    scene = glossy_scene(brightest.direction)
    set_world_map(scene, map_path)
    world = render_seeds(scene, work, name + "_glossy_map", SEEDS[:2])
    addon.import_rig(bpy.context, rig_path)
    scene.cycles.seed = SEEDS[2]
    _, _, lamps = render(scene, os.path.join(work, name + "_glossy_keys.exr"))
    blocks = [block_means(p, GLOSSY_PIXELS, GLOSSY_PIXELS, GLOSSY_BLOCK) for p in world + [lamps]]
    noise = rms_relative(blocks[0], blocks[1])
    difference = rms_relative(blocks[0], blocks[2])
    figure("keys %s glossy ball: 8 x 8 blocks, keys + residual against the map %.2f %%, the map's "
           "seed-to-seed noise %.2f %% (%.2f x the noise); mean luminance ratio %.4f"
           % (name, 100.0 * difference, 100.0 * noise, difference / noise,
              mean_value(lamps, luminance=True) / mean_value(world[0], luminance=True)))
    if difference > GLOSSY_NOISE_FACTOR * noise:
        failures.append("%s: the glossy ball's blocks differ by %.2f %%, more than %g x the map's "
                        "own noise (%.2f %%)" % (name, 100.0 * difference, GLOSSY_NOISE_FACTOR,
                                                 100.0 * noise))


def batch_keys(hv2_batch, work, map_path, name):
    """hv2-batch's key lights and residual of a map: (rig, residual)."""
    rig_path = os.path.join(work, name + "_keys.json")
    residual_path = os.path.join(work, name + "_residual.exr")
    run_batch(hv2_batch, [map_path, "keys", "--rig", rig_path, "--rig-frame", "blender",
                          "--residual", residual_path])
    return rig_path, residual_path


def check_keys(work, addon, hv2_batch, oiiotool, map_path):
    """Key lights over a residual render as the map does. The synthetic sky's exact
    decomposition judges the add-on alone; hv2-batch's keys of the synthetic sky and of a real
    map judge the extraction too."""
    failures = []
    sky = os.path.join(work, "sun_sky.exr")
    exact_residual = os.path.join(work, "exact", "sun_sky_residual.exr")
    key_energy, key_direction, residual_energy = write_sun_sky(oiiotool, sky, exact_residual)
    exact_rig = os.path.join(work, "sun_sky_exact.json")
    write_keys_rig(exact_rig, sky, exact_residual, key_energy, key_direction, residual_energy)
    compare_keys(work, addon, "sun sky (exact)", sky, exact_rig, failures)
    if hv2_batch:
        help_text = subprocess.run([hv2_batch, "--help"], capture_output=True, text=True).stdout
        if "--residual" not in help_text:
            failures.append("%s has no key lights and residual (no --residual in its --help): "
                            "it cannot be judged" % hv2_batch)
            fail("\n".join(failures))
        for name, path in (("sun sky", sky), (os.path.splitext(os.path.basename(map_path))[0], map_path)):
            rig_path, _ = batch_keys(hv2_batch, work, path, name.replace(" ", "_"))
            compare_keys(work, addon, name, path, rig_path, failures)
    if failures:
        fail("\n".join(failures))


# Map pixels for the frame table: near the seam, both poles, the horizon, each quadrant.
FRAME_PIXELS = [(0, 200), (1023, 300), (300, 0), (700, 511), (600, 256), (640, 170), (896, 113),
                (384, 227), (128, 298)]


def frame_rigs(pixel, rotation):
    """The pixel's light as each frame states it, with the map turned by `rotation` degrees
    (counter-clockwise seen from above in the dome map's axes, before the frame): the documented
    conventions, written out here independently of the add-on."""
    m = rotate_z(blender_to_map(cycles_direction(*pixel)), rotation)
    b = map_to_blender(m)
    return [
        ({"frame": "blender", "upAxis": "Z", "rotationDegrees": rotation}, b),
        ({"frame": "usd", "upAxis": "Y", "rotationDegrees": rotation}, blender_to_usd(b)),
        ({"frame": "map", "upAxis": "Z", "rotationDegrees": rotation}, m),
        ({"upAxis": "Z", "rotationDegrees": rotation}, m),
        ({"upAxis": "Y", "rotationDegrees": rotation}, map_to_legacy_y(m)),
    ]


def blender_sun_facing_fraction(angle, version):
    """The share of a sun's strength a facing surface gets: measured in Blender 3.4 (a white
    plane under suns of 0 to 179 degrees), 2 cos(a) / (1 + cos(a)) for half-angle a; Blender 4
    normalises its suns (Cycles' light.cpp divides by the disc's area, pi sin^2 a)."""
    if version >= (4, 0, 0):
        return 1.0
    return 2.0 * math.cos(0.5 * angle) / (1.0 + math.cos(0.5 * angle))


def one_light(direction=(0.0, 0.0, 1.0), energy=(1.0, 1.0, 1.0), diameter=1.0, **extra):
    light = {"index": 0, "direction": list(direction), "energy": list(energy),
             "solidAngle": 0.001, "angularDiameter": diameter, "locked": False}
    light.update(extra)
    return light


def check_frames(work, addon, failures):
    """Every frame lands the pixel's light where Cycles shows the pixel of the map turned as the
    add-on turns it for the world."""
    path = os.path.join(work, "frame.json")
    for pixel in FRAME_PIXELS:
        for rotation in (0.0, 30.0, -135.0):
            for orientation, direction in frame_rigs(pixel, rotation):
                write_rig(path, orientation, [one_light(direction)])
                rig = addon.read_rig(path)
                shown = rotate_z(cycles_direction(*pixel), math.degrees(rig.orientation.world_turn))
                error = angle_degrees(rig.lights[0].direction, shown)
                if error > 1e-6:
                    failures.append("pixel %s, %s: the light lands %.6f deg from the map's pixel"
                                    % (pixel, orientation, error))


def check_lamps(work, addon, failures):
    """Strength x colour is the energy a facing surface gets; the angle is the diameter, clamped;
    the sun shines from the light's direction."""
    from mathutils import Vector

    version = tuple(bpy.app.version)
    cases = [((0.3, 0.6, 0.9), 1.0), ((2.5, 0.5, 0.0), 26.0), ((4.0, 4.0, 4.0), 170.0),
             ((1.0, 2.0, 3.0), 360.0), ((0.0, 0.0, 0.0), 10.0)]
    lights = [one_light(normalise((1.0, 2.0 - k, 0.5 * k)), energy, diameter, index=k)
              for k, (energy, diameter) in enumerate(cases)]
    path = os.path.join(work, "lamps.json")
    write_rig(path, {"frame": "blender", "rotationDegrees": 0.0}, lights, map_file="/x/y/Sky map.exr")
    bpy.ops.wm.read_factory_settings(use_empty=True)
    collection = addon.import_rig(bpy.context, path)
    if collection.name != "Sky map":
        failures.append("the collection is named %r, not after the map" % collection.name)
    lamps = sorted(collection.objects, key=lambda o: o["halvane_index"])
    if len(lamps) != len(cases):
        failures.append("%d lamps for %d lights" % (len(lamps), len(cases)))
        return
    bpy.context.view_layer.update()
    widest = 180.0 if version >= (4, 0, 0) else 179.0
    for lamp, light, (energy, diameter) in zip(lamps, lights, cases):
        data = lamp.data
        angle = math.radians(min(diameter, widest))
        if data.type != "SUN" or abs(data.angle - angle) > 1e-6:
            failures.append("light %d: a %s of angle %.4f, not a sun of %.4f"
                            % (light["index"], data.type, data.angle, angle))
        facing = blender_sun_facing_fraction(data.angle, version)
        delivered = [data.energy * c * facing for c in data.color]
        if any(abs(d - e) > 1e-5 * max(1.0, e) for d, e in zip(delivered, energy)):
            failures.append("light %d: a facing surface gets %s, not the energy %s"
                            % (light["index"], delivered, energy))
        if max(data.color) > 1.0 + 1e-6:
            failures.append("light %d: colour %s above 1" % (light["index"], tuple(data.color)))
        towards = lamp.matrix_world.to_3x3() @ Vector((0.0, 0.0, 1.0))
        if angle_degrees(towards, light["direction"]) > 1e-3:
            failures.append("light %d: the sun shines from %s, not from %s"
                            % (light["index"], tuple(towards), light["direction"]))


def broken_rigs(work):
    """(name, the file's contents or a function that writes it, part of the expected message)."""
    good = {"format": "halvane-light-rig", "version": 2, "map": {"file": "m.exr"},
            "orientation": {"frame": "blender", "rotationDegrees": 0}, "lights": [one_light()]}

    def variant(**changes):
        document = json.loads(json.dumps(good))
        for key, value in changes.items():
            if value is None:
                del document[key]
            else:
                document[key] = value
        return json.dumps(document)

    def light_variant(**changes):
        return variant(lights=[one_light(**changes)])

    def residual_variant(version=3, residual=None, **changes):
        entry = {"file": "residual/r.exr", "width": 16, "height": 8, "totalEnergy": [1, 1, 1]}
        for key, value in changes.items():
            if value is None:
                del entry[key]
            else:
                entry[key] = value
        return variant(version=version, residual=residual if residual is not None else entry)

    def huge(path):
        with open(path, "wb") as file:
            file.truncate(64 * 1024 * 1024 + 1)

    return [
        ("not json", "{ this is not JSON", "is not JSON"),
        ("not utf-8", b"\xff\xfe{}", "not UTF-8"),
        ("a list", "[1, 2, 3]", "not a JSON object"),
        ("another format", variant(format="something-else"), "not a Halvane light rig"),
        ("a later version", variant(version=4), "format version 4"),
        ("a frame in version 1", variant(version=1, orientation={"frame": "usd",
                                                                  "rotationDegrees": 0}),
         "names neither"),
        ("no frame in version 2", variant(orientation={"upAxis": "Z", "rotationDegrees": 0}),
         "the frame None"),
        ("frame and axis disagree", variant(orientation={"frame": "usd", "upAxis": "Z",
                                                         "rotationDegrees": 0}),
         '"upAxis" is not "Y"'),
        ("no lights", variant(lights=[]), "holds no lights"),
        ("lights not a list", variant(lights={"a": 1}), '"lights" is not a list'),
        ("no orientation", variant(orientation=None), '"orientation" is not an object'),
        ("unknown frame", variant(orientation={"frame": "maya", "rotationDegrees": 0}),
         "frame 'maya'"),
        ("unknown up axis", variant(version=1, orientation={"upAxis": "X", "rotationDegrees": 0}),
         '"upAxis" is neither'),
        ("rotation not a number", variant(orientation={"frame": "usd", "rotationDegrees": "30"}),
         "rotationDegrees"),
        ("zero direction", light_variant(direction=[0, 0, 0]), '"direction" has no length'),
        ("short direction", light_variant(direction=[0, 1]), '"direction" is not a list of three'),
        ("NaN energy", light_variant(energy=[float("nan"), 1, 1]), '"energy" is not a list'),
        ("negative energy", light_variant(energy=[1, -1, 1]), '"energy" is negative'),
        ("diameter out of range", light_variant(diameter=400.0), '"angularDiameter"'),
        ("index a string", light_variant(index="3"), '"index"'),
        ("too many lights", variant(lights=[one_light()] * 32768), "more than 32767"),
        ("nested too deep", "[" * 100000 + "]" * 100000, "nested too deep"),
        ("over 64 MiB", huge, "larger than 64 MiB"),
        ("missing file", None, "No such file"),
        ("unknown role", light_variant(role="rim"), '"role" is neither'),
        ("residual in version 2", residual_variant(2), "needs format version 3"),
        ("residual not an object", residual_variant(residual="r.exr"), '"residual" is not an object'),
        ("residual without a file", residual_variant(file=None), '"file" is not the name'),
        ("residual file empty", residual_variant(file=" "), '"file" is not the name'),
        ("residual file not a text", residual_variant(file=7), '"file" is not the name'),
        ("residual width 0", residual_variant(width=0), '"width" is not a whole number'),
        ("residual height a float", residual_variant(height=8.5), '"height" is not a whole number'),
        ("residual energy negative", residual_variant(totalEnergy=[1, -1, 1]), '"totalEnergy"'),
        ("residual energy missing", residual_variant(totalEnergy=None), '"totalEnergy"'),
        # The file is looked for beside the rig, as the rig states it; what is there is checked.
        ("residual not there", residual_variant(file="no such residual.exr"), "is not there"),
        ("residual a folder", residual_variant(file="."), "is not a plain file"),
        ("residual not an image", residual_variant(file="not an image.exr"), "cannot be"),
        ("residual of another size", residual_variant(width=32), "is 16 x 8 pixels, not the 32 x 8"),
    ]


def check_refusals(work, addon, failures):
    """A broken rig is refused with a message naming the file and the fault; nothing changes."""
    bpy.ops.wm.read_factory_settings(use_empty=True)

    def counts():
        return tuple(len(c) for c in (bpy.data.objects, bpy.data.collections, bpy.data.lights,
                                       bpy.data.worlds, bpy.data.images))

    write_small_exr(os.path.join(work, "residual", "r.exr"), 16, 8)
    with open(os.path.join(work, "not an image.exr"), "wb") as file:
        file.write(b"this is no image" * 64)
    before = counts()
    for name, contents, expected in broken_rigs(work):
        path = os.path.join(work, "broken %s.json" % name)
        if callable(contents):
            contents(path)
        elif isinstance(contents, bytes):
            with open(path, "wb") as file:
                file.write(contents)
        elif contents is not None:
            with open(path, "w", encoding="utf-8") as file:
                file.write(contents)
        try:
            addon.import_rig(bpy.context, path)
            failures.append("%s: imported" % name)
        except addon.RigError as error:
            message = str(error)
            if path not in message or expected not in message:
                failures.append("%s: the message %r does not name the file and %r"
                                % (name, message, expected))
        except Exception as error:  # anything else is a fault of the add-on
            failures.append("%s: %s: %s" % (name, type(error).__name__, error))
    good = os.path.join(work, "good.json")
    write_rig(good, {"frame": "blender", "rotationDegrees": 0}, [one_light()])
    try:
        addon.import_rig(bpy.context, good, os.path.join(work, "no such map.exr"))
        failures.append("a rig with a missing world map was imported")
    except addon.RigError as error:
        if "no such map.exr" not in str(error):
            failures.append("the missing map's message %r does not name it" % str(error))
    if counts() != before:
        failures.append("refused rigs changed the file's data: %s became %s" % (before, counts()))
    if addon.main([]) != 2 or addon.main([good, "--world"]) != 2 or addon.main([good, "x"]) != 2:
        failures.append("the headless command accepts bad arguments")


def check_operator(work, addon, failures):
    """Installed as an add-on: File > Import has the entry, and the operator imports a rig and
    reports a broken one without raising."""
    bpy.ops.wm.read_factory_settings(use_empty=True)
    addon.register()
    try:
        entries = [f.__name__ for f in bpy.types.TOPBAR_MT_file_import._dyn_ui_initialize()]
        if "_menu_import" not in entries:
            failures.append("File > Import has no entry for the rig")
        good = os.path.join(work, "operator.json")
        write_rig(good, {"frame": "usd", "rotationDegrees": 0}, [one_light((0.0, 1.0, 0.0))],
                  map_file="Studio.exr")
        if bpy.ops.import_scene.halvane_rig(filepath=good) != {"FINISHED"}:
            failures.append("the import operator did not finish")
        elif "Studio" not in bpy.data.collections or len(bpy.data.collections["Studio"].objects) != 1:
            failures.append("the import operator made no collection with the lamp")
        broken = os.path.join(work, "operator broken.json")
        with open(broken, "w", encoding="utf-8") as file:
            file.write("{}")
        try:
            result = bpy.ops.import_scene.halvane_rig(filepath=broken)
        except RuntimeError:  # the operator's error report, as Blender raises it in background
            result = {"CANCELLED"}
        if result != {"CANCELLED"}:
            failures.append("the import operator accepted a broken rig")
    finally:
        addon.unregister()


def write_small_exr(path, width, height, colour=(0.5, 0.25, 0.125)):
    """A float EXR of one colour, written with Blender's own writer (the image is removed from
    the file's data again)."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    image = bpy.data.images.new("small", width, height, alpha=False, float_buffer=True)
    image.pixels.foreach_set(array.array("f", list(colour) + [1.0]) * (width * height))
    image.filepath_raw = path
    image.file_format = "OPEN_EXR"
    image.save()
    bpy.data.images.remove(image)


def world_image_and_turn(world):
    """The image and the turn about Z (radians) of a world the add-on made."""
    nodes = world.node_tree.nodes
    images = [n.image for n in nodes if n.type in ("TEX_ENVIRONMENT", "TEX_IMAGE")]
    mapping = next(n for n in nodes if n.type == "MAPPING")
    return images[0], mapping.inputs["Rotation"].default_value[2]


def check_residual_worlds(work, addon, failures):
    """A rig with a residual: by default the residual (beside the rig, as the rig states it) is
    the world, turned as the map is, with the key lights and without the fills; the map or no
    world on request; the same turn as the map's for every frame."""
    folder = os.path.join(work, "residual rig")
    write_small_exr(os.path.join(folder, "maps", "sky_residual.exr"), 16, 8)
    write_small_exr(os.path.join(folder, "sky.exr"), 16, 8, (1.0, 1.0, 1.0))
    path = os.path.join(folder, "keys.json")
    lights = [one_light((0.3, 0.2, 0.9), (4.0, 3.0, 2.0), 0.6, index=0, role="key"),
              one_light((0.0, 1.0, 0.1), (0.2, 0.2, 0.3), 40.0, index=1, role="fill"),
              one_light((1.0, 0.0, 0.1), (0.1, 0.2, 0.3), 30.0, index=2, role="fill")]
    for frame in ("blender", "usd", "map"):
        document = {"format": "halvane-light-rig", "version": 3,
                    "map": {"file": "sky.exr", "width": 600, "height": 300, "dome": "full",
                            "totalEnergy": [5.0, 5.0, 5.0]},
                    "orientation": {"frame": frame, "rotationDegrees": 30.0}, "lights": lights,
                    "residual": {"file": "maps/sky_residual.exr", "width": 16, "height": 8,
                                 "totalEnergy": [0.7, 1.8, 2.7]}}
        with open(path, "w", encoding="utf-8") as file:
            json.dump(document, file)
        expected = {"auto": ("sky_residual.exr", ["key"]), "map": ("sky.exr", ["key", "fill", "fill"]),
                    "none": (None, ["key", "fill", "fill"])}
        turns = {}
        for world, (image_name, roles) in expected.items():
            bpy.ops.wm.read_factory_settings(use_empty=True)
            collection = addon.import_rig(bpy.context, path, world=world)
            got = sorted(o["halvane_role"] for o in collection.objects)
            if got != sorted(roles):
                failures.append("%s frame, world %s: lamps of roles %s, not %s" % (frame, world, got, roles))
            keys = [o for o in collection.objects if o["halvane_role"] == "key"]
            if not keys or not keys[0].name.startswith("sky_key_"):
                failures.append("%s frame, world %s: no lamp named as a key" % (frame, world))
            scene_world = bpy.context.scene.world
            if image_name is None:
                if scene_world is not None and scene_world.name.startswith("sky"):
                    failures.append("%s frame: no world was asked for, but %r was made"
                                    % (frame, scene_world.name))
                continue
            image, turn = world_image_and_turn(scene_world)
            turns[world] = turn
            if os.path.basename(image.filepath) != image_name:
                failures.append("%s frame, world %s: the world shows %s, not %s"
                                % (frame, world, image.filepath, image_name))
        if len(turns) == 2 and abs(turns["auto"] - turns["map"]) > 1e-6:
            failures.append("%s frame: the residual turns %.6f rad, the map %.6f"
                            % (frame, turns["auto"], turns["map"]))
    # Asked for a residual, a rig without one is refused; so is a residual of the wrong size
    # through the operator, which cancels.
    plain = os.path.join(folder, "plain.json")
    write_rig(plain, {"frame": "blender", "rotationDegrees": 0}, [one_light()])
    try:
        addon.import_rig(bpy.context, plain, world="residual")
        failures.append("a rig without a residual was imported with the residual as the world")
    except addon.RigError as error:
        if "no residual" not in str(error):
            failures.append("a missing residual's message %r does not say so" % str(error))


def check_import(work, addon):
    failures = []
    check_operator(work, addon, failures)
    check_frames(work, addon, failures)
    check_lamps(work, addon, failures)
    check_refusals(work, addon, failures)
    check_residual_worlds(work, addon, failures)
    if failures:
        fail("\n".join(failures))


def main():
    arguments = sys.argv[sys.argv.index("--") + 1 :]
    check = arguments[0]
    options = dict(zip(arguments[1::2], arguments[2::2]))
    addon = load_addon(options["--addon"])
    hv2_batch = options.get("--hv2-batch")
    work = tempfile.mkdtemp(prefix="hv-blender-")
    try:
        if check == "spots":
            check_spots(work, addon, hv2_batch, options.get("--oiiotool", "oiiotool"))
        elif check == "floor":
            check_floor(work, addon, hv2_batch, options["--map"])
        elif check == "keys":
            check_keys(work, addon, hv2_batch, options.get("--oiiotool", "oiiotool"), options["--map"])
        elif check == "import":
            check_import(work, addon)
        else:
            fail("unknown check %r" % check)
    finally:
        if os.environ.get("HV_KEEP_BLENDER_WORK"):
            print("work files kept in " + work)
        else:
            shutil.rmtree(work, ignore_errors=True)
    print("PASSED " + check, flush=True)


main()
