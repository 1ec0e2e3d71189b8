"""Imports a Halvane light rig (.json) into Blender: one sun lamp a light, optionally the map (or,
for a rig with key lights, its residual) as the world.

Installed as an add-on it adds File > Import > Halvane light rig (.json). Run headless, it imports
into the scene Blender was started with:

    blender -b [scene.blend] -P halvane_rig_import.py -- RIG.json [--world MAP | --no-world] [--save OUT.blend]

Conventions (see docs/blender.md):
- Directions: a rig states its frame in "orientation" (older rigs an up axis). Cycles shows a direction d of the world at
  equirectangular u = 0.5 - atan2(d.y, d.x) / 2 pi, v = 0.5 + asin(d.z) / pi (v = 1 at the top
  row; intern/cycles/kernel/camera/projection.h, direction_to_equirectangular). Every frame is
  turned into that one, so a light lands where Cycles shows its pixel of the same map.
- Energies are linear RGB irradiance on a surface facing the light (W/m^2 for a map in W/m^2/sr).
  A sun's strength is that irradiance; its colour is the energy divided by the brightest channel,
  so colours stay within 0..1 and the strength reads as the brightest channel's irradiance.
- Blender 3.x dims a sun with a wide angle: it spreads the strength over a disc of radius
  tan(angle/2) one unit away, which gives a facing surface only 2 cos(a) / (1 + cos(a)) of it
  (a = half the angle). The strength is raised by that factor so that every sun delivers its
  energy whatever its size. Blender's current sources normalise the sun themselves (Cycles'
  scene/light.cpp divides by pi sin^2 a); that is assumed from 4.0 on.
- Key lights over a residual: a rig that carries a "residual" (the map with its key lights taken
  out, at the map's own size and layout) lights the scene exactly as the map does with the
  residual as the world and its key lights as suns; that is the default for such a rig. Its fill
  lights stand for the residual, so with the residual as the world they are left out.
- The rig file is untrusted: anything that is not such a rig is refused with a message naming
  the file and the fault, and nothing in the scene changes.
"""

import json
import math
import os
import sys

bl_info = {
    "name": "Halvane light rig",
    "author": "Halvane",
    "version": (1, 1, 0),
    "blender": (3, 4, 0),
    "location": "File > Import > Halvane light rig (.json)",
    "description": "Imports a Halvane light rig as sun lamps, and its residual or its map as the world",
    "category": "Import-Export",
}

FORMAT_NAME = "halvane-light-rig"
# Version 1 states an up axis ("Z" the dome map's frame, "Y" an old preset); version 2 a frame;
# version 3 adds the residual map beside the key lights.
FORMAT_VERSIONS = (1, 2, 3)
RESIDUAL_VERSION = 3
# A light's "role": the key lights stand beside the residual, the fill lights for it.
ROLES = ("key", "fill")
# The largest residual side a rig may state (pixels).
MAX_RESIDUAL_SIDE = 1 << 20
MAX_FILE_BYTES = 64 * 1024 * 1024
MAX_LIGHTS = 32767
# Blender's sun angle stops at 180 degrees; Blender 3.x's sun gives nothing at all at 180 (its
# disc grows to infinity), so there the widest sun it can show is a little less.
MAX_SUN_DEGREES = 180.0
MAX_SUN_DEGREES_DISC = 179.0
# Blender's names hold 63 bytes.
MAX_NAME_CHARS = 40


class RigError(Exception):
    """A rig file that cannot be imported; the message names the file and the fault."""


# --- Frames -------------------------------------------------------------------------------------
# Each frame's direction (a, b, c) in Blender's frame (Z up, Cycles' lat-long mapping).
_TO_BLENDER = {
    # Cycles' own frame.
    "blender": lambda a, b, c: (a, b, c),
    # The ".5am" dome frame: longitude grows with the column, so Y is mirrored.
    "map": lambda a, b, c: (a, -b, c),
    # OpenEXR lat-long / UsdLux DomeLight, Y up: longitude 0 is +Z, +pi/2 is +X.
    "usd": lambda a, b, c: (c, a, b),
}

# Rigs written before frames were named state an up axis: "Z" is the dome map's frame, "Y" the
# dome map's (x, z, -y).
_LEGACY_UP_TO_BLENDER = {
    "Z": _TO_BLENDER["map"],
    "Y": lambda a, b, c: (a, c, b),
}


def _finite_number(value):
    return isinstance(value, (int, float)) and not isinstance(value, bool) and math.isfinite(value)


class Orientation:
    """The frame a rig's directions are in, and the map's turn about the zenith.

    `to_blender(d)` turns a rig direction into Blender's frame; `world_turn` is the angle
    (radians, counter-clockwise seen from above in Blender's frame) by which the map must turn as
    Blender's world to agree with the lights.
    """

    def __init__(self, name, to_blender, world_turn):
        self.name = name
        self.to_blender = to_blender
        self.world_turn = world_turn


# The axis to the zenith of each frame, which version 2 files may state beside the frame.
_UP_AXIS = {"blender": "Z", "usd": "Y", "map": "Z"}


def read_orientation(value, version):
    if not isinstance(value, dict):
        raise RigError('"orientation" is not an object')
    rotation = value.get("rotationDegrees", 0.0)
    if not _finite_number(rotation) or abs(rotation) > 360.0:
        raise RigError('"orientation": "rotationDegrees" is not a number from -360 to 360')
    turn = math.radians(rotation)
    if version >= 2:
        frame = value.get("frame")
        if not isinstance(frame, str) or frame.lower() not in _TO_BLENDER:
            raise RigError(
                '"orientation": the frame %r is not one this add-on knows (%s)'
                % (frame, ", ".join(sorted(_TO_BLENDER)))
            )
        frame = frame.lower()
        # Readers that know no frames go by the axis; one that contradicts the frame leaves it
        # unclear where the lights are.
        if "upAxis" in value and value["upAxis"] != _UP_AXIS[frame]:
            raise RigError(
                '"orientation": "upAxis" is not "%s", the up axis of the frame "%s"'
                % (_UP_AXIS[frame], frame)
            )
        # The rotation turns the map counter-clockwise seen from above in the dome map's axes,
        # before the frame; Blender's frame is the dome map's mirrored (y -> -y), so there the map
        # turns the other way.
        return Orientation(frame, _TO_BLENDER[frame], -turn)
    if "upAxis" in value:  # version 1: the dome map's frame or the old Y-up preset
        up = value["upAxis"]
        if up not in _LEGACY_UP_TO_BLENDER:
            raise RigError('"orientation": "upAxis" is neither "Z" nor "Y"')
        # These rigs turned the map in the dome map's frame before renaming the axes; Blender's
        # frame is that one mirrored, so the map turns the other way there.
        return Orientation("up " + up, _LEGACY_UP_TO_BLENDER[up], -turn)
    raise RigError('"orientation" names neither a "frame" nor an "upAxis"')


# --- Reading ------------------------------------------------------------------------------------
class Light:
    def __init__(self, index, direction, energy, diameter_degrees, solid_angle, locked, role=None):
        self.index = index
        self.role = role  # "key", "fill" or None (an ordinary light)
        self.direction = direction  # unit vector towards the light, Blender's frame
        self.energy = energy  # linear RGB irradiance on a facing surface
        self.diameter_degrees = diameter_degrees
        self.solid_angle = solid_angle
        self.locked = locked


class Residual:
    """The map with the key lights taken out: `file` as the rig states it (relative to the rig's
    folder), its size in pixels and its total energy (linear RGB)."""

    def __init__(self, file, width, height, total_energy):
        self.file = file
        self.width = width
        self.height = height
        self.total_energy = total_energy


class Rig:
    def __init__(self, map_file, map_name, half_dome, orientation, lights, residual=None):
        self.map_file = map_file
        self.map_name = map_name
        self.half_dome = half_dome  # the map's image (and the residual's) stands for the upper hemisphere only
        self.orientation = orientation
        self.lights = lights
        self.residual = residual


def _triple(light, key, where):
    value = light.get(key)
    if not isinstance(value, list) or len(value) != 3 or not all(_finite_number(v) for v in value):
        raise RigError('%s: "%s" is not a list of three numbers' % (where, key))
    return [float(v) for v in value]


def _read_light(value, position, to_blender):
    where = "light %d" % position
    if not isinstance(value, dict):
        raise RigError("%s is not an object" % where)
    index = value.get("index", position)
    if not isinstance(index, int) or isinstance(index, bool) or not 0 <= index < MAX_LIGHTS:
        raise RigError('%s: "index" is not a whole number from 0 to %d' % (where, MAX_LIGHTS - 1))
    direction = _triple(value, "direction", where)
    length = math.sqrt(sum(c * c for c in direction))
    if not length > 1e-12 or not math.isfinite(length):
        raise RigError('%s: "direction" has no length' % where)
    direction = to_blender(*(c / length for c in direction))
    energy = _triple(value, "energy", where)
    if any(c < 0.0 for c in energy):
        raise RigError('%s: "energy" is negative' % where)
    diameter = value.get("angularDiameter", 0.0)
    if not _finite_number(diameter) or not 0.0 <= diameter <= 360.0:
        raise RigError('%s: "angularDiameter" is not a number of degrees from 0 to 360' % where)
    solid_angle = value.get("solidAngle", 0.0)
    if not _finite_number(solid_angle) or solid_angle < 0.0:
        raise RigError('%s: "solidAngle" is not a number of steradians' % where)
    locked = value.get("locked", False)
    if not isinstance(locked, bool):
        raise RigError('%s: "locked" is neither true nor false' % where)
    role = value.get("role")
    if role is not None and role not in ROLES:
        raise RigError('%s: "role" is neither "key" nor "fill"' % where)
    return Light(index, direction, energy, float(diameter), float(solid_angle), locked, role)


def _read_residual(value):
    if not isinstance(value, dict):
        raise RigError('"residual" is not an object')
    file = value.get("file")
    if not isinstance(file, str) or not file.strip():
        raise RigError('"residual": "file" is not the name of a file')
    if "\0" in file:
        raise RigError('"residual": "file" holds a NUL character')
    sides = []
    for key in ("width", "height"):
        side = value.get(key)
        if not isinstance(side, int) or isinstance(side, bool) or not 1 <= side <= MAX_RESIDUAL_SIDE:
            raise RigError('"residual": "%s" is not a whole number of pixels from 1 to %d'
                           % (key, MAX_RESIDUAL_SIDE))
        sides.append(side)
    total = value.get("totalEnergy")
    if (not isinstance(total, list) or len(total) != 3
            or not all(_finite_number(v) and v >= 0.0 for v in total)):
        raise RigError('"residual": "totalEnergy" is not a list of three numbers of at least 0')
    return Residual(file, sides[0], sides[1], [float(v) for v in total])


def _map_name(map_file, rig_path):
    stem = os.path.splitext(os.path.basename(map_file.replace("\\", "/")))[0]
    if not stem:
        stem = os.path.splitext(os.path.basename(rig_path))[0]
    printable = "".join(ch if ch.isprintable() else "_" for ch in stem).strip()
    return (printable or "Halvane rig")[:MAX_NAME_CHARS]


def read_rig(path):
    """Reads and checks a rig file; raises RigError with a message that names the file."""
    try:
        return _read_rig(path)
    except RigError as error:
        raise RigError("Cannot import the light rig %s: %s." % (path, error)) from None


def _read_rig(path):
    try:
        size = os.path.getsize(path)
        if size > MAX_FILE_BYTES:
            raise RigError("it is larger than %d MiB" % (MAX_FILE_BYTES // (1024 * 1024)))
        with open(path, "rb") as file:
            data = file.read(MAX_FILE_BYTES + 1)
    except OSError as error:
        raise RigError(error.strerror or str(error)) from None
    try:
        document = json.loads(data.decode("utf-8"))
    except UnicodeDecodeError:
        raise RigError("it is not UTF-8 text") from None
    except RecursionError:
        raise RigError("its lists are nested too deep for a rig") from None
    except ValueError as error:
        raise RigError("it is not JSON (%s)" % error) from None

    if not isinstance(document, dict):
        raise RigError("it is not a JSON object")
    if document.get("format") != FORMAT_NAME:
        raise RigError('it is not a Halvane light rig ("format" is not "%s")' % FORMAT_NAME)
    version = document.get("version")
    if version not in FORMAT_VERSIONS or isinstance(version, bool):
        raise RigError(
            "its format version %r is not one this add-on reads (it reads versions %d to %d)"
            % (version, FORMAT_VERSIONS[0], FORMAT_VERSIONS[-1])
        )
    map_info = document.get("map", {})
    if not isinstance(map_info, dict):
        raise RigError('"map" is not an object')
    map_file = map_info.get("file", "")
    if not isinstance(map_file, str):
        raise RigError('"map": "file" is not a text')
    dome = map_info.get("dome", "full")
    if dome not in ("full", "half"):
        raise RigError('"map": "dome" is neither "full" nor "half"')
    orientation = read_orientation(document.get("orientation"), version)
    lights = document.get("lights")
    if not isinstance(lights, list):
        raise RigError('"lights" is not a list')
    if not lights:
        raise RigError("it holds no lights")
    if len(lights) > MAX_LIGHTS:
        raise RigError("it holds %d lights, more than %d" % (len(lights), MAX_LIGHTS))
    read = [_read_light(light, i, orientation.to_blender) for i, light in enumerate(lights)]
    residual = None
    if "residual" in document:
        if version < RESIDUAL_VERSION:
            raise RigError('a "residual" needs format version %d, not %d' % (RESIDUAL_VERSION, version))
        residual = _read_residual(document["residual"])
    return Rig(map_file, _map_name(map_file, path), dome == "half", orientation, read, residual)


# --- Lamps --------------------------------------------------------------------------------------
def sun_facing_fraction(angle_radians, blender_version):
    """The share of a sun's strength that reaches a surface facing it, in this Blender."""
    if blender_version >= (4, 0, 0) or angle_radians <= 0.0:
        return 1.0
    half = 0.5 * angle_radians
    return 2.0 * math.cos(half) / (1.0 + math.cos(half))


def sun_settings(light, blender_version):
    """(strength, colour, angle in radians) of the sun lamp for `light`."""
    widest = MAX_SUN_DEGREES if blender_version >= (4, 0, 0) else MAX_SUN_DEGREES_DISC
    angle = math.radians(min(light.diameter_degrees, widest))
    brightest = max(light.energy)
    if brightest <= 0.0:
        return 0.0, (1.0, 1.0, 1.0), angle
    colour = tuple(c / brightest for c in light.energy)
    return brightest / sun_facing_fraction(angle, blender_version), colour, angle


def default_world_map(rig, rig_path):
    """The map beside the rig file, by the name the rig records, or "" when there is none."""
    name = os.path.basename(rig.map_file.replace("\\", "/"))
    if not name:
        return ""
    candidate = os.path.join(os.path.dirname(os.path.abspath(rig_path)), name)
    return candidate if os.path.isfile(candidate) else ""


# What the world becomes: "auto" the residual when the rig has one, otherwise none; "residual"
# the residual (a rig without one is refused); "map" the map; "none" the world is left alone.
WORLD_CHOICES = ("auto", "residual", "map", "none")


def residual_file(rig, rig_path):
    """The residual's file: the rig states it relative to the rig's own folder."""
    folder = os.path.dirname(os.path.abspath(rig_path))
    return os.path.normpath(os.path.join(folder, rig.residual.file))


def _load_residual(rig, rig_path):
    """Loads the residual as an image and checks it is the size the rig states; raises RigError
    (and leaves no image behind) when it is not there, cannot be read or has another size."""
    import bpy

    path = residual_file(rig, rig_path)

    def refuse(fault):
        return RigError("Cannot import the light rig %s: its residual map %s %s." % (rig_path, path, fault))

    # A folder, a pipe or a device is no image; reading one could block or run without end.
    if not os.path.isfile(path):
        raise refuse("is not there" if not os.path.exists(path) else "is not a plain file")
    before = set(image.name for image in bpy.data.images)
    try:
        image = bpy.data.images.load(path, check_existing=True)
    except RuntimeError as error:
        raise refuse("cannot be loaded (%s)" % error) from None
    size = tuple(image.size)  # loads the pixels; (0, 0) when Blender cannot read them
    expected = (rig.residual.width, rig.residual.height)
    if size != expected:
        if image.name not in before:
            bpy.data.images.remove(image)
        if size == (0, 0):
            raise refuse("cannot be read as an image")
        raise refuse("is %d x %d pixels, not the %d x %d the rig states" % (size + expected))
    return image


def import_rig(context, rig_path, world_map=None, world="auto"):
    """Imports the rig at `rig_path` into the context's scene; returns the new collection.

    `world` chooses the scene's world (WORLD_CHOICES); a `world_map` (a path) makes it that map.
    The world is turned to agree with the lights. With the residual as the world, the rig's fill
    lights are left out (they stand for the residual). Raises RigError (nothing changed) for a
    file that is not a rig, a residual or map that cannot be loaded, or a residual asked of a rig
    without one.
    """
    import bpy
    from mathutils import Vector

    if world not in WORLD_CHOICES:
        raise ValueError("world must be one of %s" % ", ".join(WORLD_CHOICES))
    rig = read_rig(rig_path)
    if world_map:
        world = "map"
    elif world == "auto":
        world = "residual" if rig.residual is not None else "none"
    image = None
    if world == "residual":
        if rig.residual is None:
            raise RigError("Cannot import the light rig %s with its residual as the world: it has "
                           "no residual map (it is written with key lights and --residual)." % rig_path)
        image = _load_residual(rig, rig_path)
    elif world == "map":
        world_map = world_map or default_world_map(rig, rig_path)
        if not world_map:
            raise RigError("Cannot make the map of the light rig %s the world: the map is not beside "
                           "the rig; name the map for the world." % rig_path)
        try:
            image = bpy.data.images.load(world_map, check_existing=True)
        except RuntimeError as error:
            raise RigError("Cannot load the map %s as the world: %s." % (world_map, error)) from None

    lights = rig.lights
    if world == "residual":
        lights = [light for light in rig.lights if light.role != "fill"]
    scene = context.scene
    collection = bpy.data.collections.new(rig.map_name)
    scene.collection.children.link(collection)
    version = tuple(bpy.app.version)
    digits = max(3, len(str(max(light.index for light in rig.lights))))
    for light in lights:
        strength, colour, angle = sun_settings(light, version)
        role = "%s_" % light.role if light.role else ""
        name = "%s_%s%0*d" % (rig.map_name, role, digits, light.index)
        data = bpy.data.lights.new(name, "SUN")
        data.energy = strength
        data.color = colour
        data.angle = angle
        lamp = bpy.data.objects.new(name, data)
        # A sun shines along its local -Z: turn local +Z towards the light.
        lamp.rotation_mode = "QUATERNION"
        lamp.rotation_quaternion = Vector(light.direction).to_track_quat("Z", "Y")
        lamp["halvane_index"] = light.index
        lamp["halvane_energy"] = list(light.energy)
        lamp["halvane_angular_diameter"] = light.diameter_degrees
        lamp["halvane_solid_angle"] = light.solid_angle
        lamp["halvane_locked"] = light.locked
        lamp["halvane_role"] = light.role or ""
        collection.objects.link(lamp)
    collection["halvane_rig"] = os.path.abspath(rig_path)
    collection["halvane_frame"] = rig.orientation.name
    collection["halvane_world"] = world
    collection["halvane_fills_left_out"] = len(rig.lights) - len(lights)

    if image is not None:
        name = rig.map_name + (" residual" if world == "residual" else "")
        set_world(scene, image, rig, name)
    return collection


def import_summary(collection):
    """One line on what an import made, for the status bar and the console."""
    text = 'Imported %d lights into "%s"' % (len(collection.objects), collection.name)
    world = collection.get("halvane_world")
    if world == "residual":
        text += ", the residual as the world"
        left_out = collection.get("halvane_fills_left_out", 0)
        if left_out:
            text += " (its %d fill lights stand for it and were left out)" % left_out
    elif world == "map":
        text += ", the map as the world"
    return text + "."


def set_world(scene, image, rig, name=None):
    """Makes `image` (the map or the residual) the scene's world, named `name`, turned about the
    zenith as the rig's lights are.

    A full dome's image is equirectangular, as Cycles' Environment Texture reads it. A half
    dome's image stands for the upper hemisphere only (its rows run linearly from the zenith to
    the horizon, as the program fits it): nodes work out that mapping, and below the horizon
    the world is black.
    """
    import bpy

    world = bpy.data.worlds.new(name or rig.map_name)
    world.use_nodes = True
    tree = world.node_tree
    nodes, links = tree.nodes, tree.links
    nodes.clear()
    column = [0.0]

    def add(kind, **settings):
        node = nodes.new(kind)
        for key, value in settings.items():
            setattr(node, key, value)
        node.location = (column[0], 0.0)
        column[0] += 200.0
        return node

    def math_node(operation, first, second=None, third=None):
        node = add("ShaderNodeMath", operation=operation)
        for socket, value in zip(node.inputs, (first, second, third)):
            if value is None:
                continue
            if isinstance(value, float):
                socket.default_value = value
            else:
                links.new(value, socket)
        return node.outputs[0]

    coordinates = add("ShaderNodeTexCoord")
    mapping = add("ShaderNodeMapping", vector_type="POINT")
    # The mapping turns the direction looked up; the map shown turns the other way.
    mapping.inputs["Rotation"].default_value = (0.0, 0.0, -rig.orientation.world_turn)
    links.new(coordinates.outputs["Generated"], mapping.inputs["Vector"])
    if not rig.half_dome:
        texture = add("ShaderNodeTexEnvironment", projection="EQUIRECTANGULAR", interpolation="Linear")
        texture.image = image
        links.new(mapping.outputs["Vector"], texture.inputs["Vector"])
        colour = texture.outputs["Color"]
    else:
        # u = 0.5 - atan2(y, x) / 2 pi as Cycles has it; v = elevation / (pi / 2).
        axes = add("ShaderNodeSeparateXYZ")
        links.new(mapping.outputs["Vector"], axes.inputs["Vector"])
        x, y, z = axes.outputs["X"], axes.outputs["Y"], axes.outputs["Z"]
        u = math_node("MULTIPLY_ADD", math_node("ARCTAN2", y, x), -0.5 / math.pi, 0.5)
        elevation = math_node("ARCSINE", math_node("MINIMUM", math_node("MAXIMUM", z, 0.0), 1.0))
        v = math_node("MULTIPLY", elevation, 2.0 / math.pi)
        uv = add("ShaderNodeCombineXYZ")
        links.new(u, uv.inputs["X"])
        links.new(v, uv.inputs["Y"])
        texture = add("ShaderNodeTexImage", interpolation="Linear", extension="EXTEND")
        texture.image = image
        links.new(uv.outputs["Vector"], texture.inputs["Vector"])
        above = math_node("GREATER_THAN", z, 0.0)
        mix = add("ShaderNodeMixRGB", blend_type="MULTIPLY")
        mix.inputs["Fac"].default_value = 1.0
        links.new(texture.outputs["Color"], mix.inputs["Color1"])
        links.new(above, mix.inputs["Color2"])
        colour = mix.outputs["Color"]
    background = add("ShaderNodeBackground")
    background.inputs["Strength"].default_value = 1.0
    output = add("ShaderNodeOutputWorld")
    links.new(colour, background.inputs["Color"])
    links.new(background.outputs["Background"], output.inputs["Surface"])
    scene.world = world


# --- Blender user interface ---------------------------------------------------------------------
try:
    import bpy
    from bpy.props import BoolProperty, EnumProperty, StringProperty
    from bpy_extras.io_utils import ImportHelper
except ImportError:  # outside Blender: the reading functions above still work
    bpy = None

if bpy is not None:

    class IMPORT_OT_halvane_rig(bpy.types.Operator, ImportHelper):
        """Import a Halvane light rig as sun lamps"""

        bl_idname = "import_scene.halvane_rig"
        bl_label = "Import Halvane light rig"
        bl_options = {"REGISTER", "UNDO"}

        filename_ext = ".json"
        filter_glob: StringProperty(default="*.json", options={"HIDDEN"})
        world: EnumProperty(
            name="World",
            description="What the scene's world becomes, turned to agree with the lights",
            items=(
                ("AUTO", "Residual",
                 "The rig's residual map (the map without its key lights), when the rig has one: "
                 "with the key lights it lights the scene as the map does. Fill lights are left "
                 "out. A rig without a residual leaves the world as it is"),
                ("MAP", "Map", "The rig's map itself (with every light of the rig on top)"),
                ("NONE", "None", "Leave the world as it is"),
            ),
            default="AUTO",
        )
        # Scripts written before the residual set the map as the world with this switch.
        use_world: BoolProperty(name="Map as world", default=False, options={"HIDDEN"})
        world_map: StringProperty(
            name="Map",
            description="The map for the world; empty: the file the rig names, beside the rig",
            subtype="FILE_PATH",
            default="",
        )

        def execute(self, context):
            world = "map" if self.use_world else self.world.lower()
            world_map = None
            if world == "map" and self.world_map:
                world_map = bpy.path.abspath(self.world_map)
            try:
                collection = import_rig(context, self.filepath, world_map, world)
            except RigError as error:
                self.report({"ERROR"}, str(error))
                return {"CANCELLED"}
            self.report({"INFO"}, import_summary(collection))
            return {"FINISHED"}

    def _menu_import(self, context):
        self.layout.operator(IMPORT_OT_halvane_rig.bl_idname, text="Halvane light rig (.json)")


def register():
    bpy.utils.register_class(IMPORT_OT_halvane_rig)
    bpy.types.TOPBAR_MT_file_import.append(_menu_import)


def unregister():
    bpy.types.TOPBAR_MT_file_import.remove(_menu_import)
    bpy.utils.unregister_class(IMPORT_OT_halvane_rig)


# --- Headless -----------------------------------------------------------------------------------
USAGE = ("usage: blender -b [scene.blend] -P halvane_rig_import.py -- RIG.json "
         "[--world MAP | --no-world] [--save OUT.blend]")


def _parse_arguments(arguments):
    """(rig, world map or None, the world choice, file to save or None)."""
    rig_path = None
    world_map = None
    world = "auto"
    save = None
    i = 0
    while i < len(arguments):
        argument = arguments[i]
        if argument in ("--world", "--save"):
            if i + 1 >= len(arguments):
                raise RigError("%s needs a file name" % argument)
            if argument == "--world":
                world_map, world = arguments[i + 1], "map"
            else:
                save = arguments[i + 1]
            i += 2
            continue
        if argument == "--no-world":
            world = "none"
            i += 1
            continue
        if argument.startswith("-") or rig_path is not None:
            raise RigError("unexpected argument %r" % argument)
        rig_path = argument
        i += 1
    if rig_path is None:
        raise RigError("no rig file named")
    if world_map is not None and "--no-world" in arguments:
        raise RigError("--world and --no-world contradict each other")
    return rig_path, world_map, world, save


def main(arguments):
    try:
        rig_path, world_map, world, save = _parse_arguments(arguments)
    except RigError as error:
        print("halvane_rig_import: %s\n%s" % (error, USAGE), file=sys.stderr)
        return 2
    if world_map is not None and not os.path.isfile(world_map):
        print("halvane_rig_import: the map %s does not exist." % world_map, file=sys.stderr)
        return 1
    try:
        collection = import_rig(bpy.context, rig_path, world_map, world)
    except RigError as error:
        print("halvane_rig_import: %s" % error, file=sys.stderr)
        return 1
    print("halvane_rig_import: %s" % import_summary(collection))
    if save:
        bpy.ops.wm.save_as_mainfile(filepath=os.path.abspath(save))
    return 0


if __name__ == "__main__":
    status = main(sys.argv[sys.argv.index("--") + 1 :] if "--" in sys.argv else [])
    if status:
        sys.exit(status)
