"""Imports a Halvane light rig (.json) into Blender: one sun lamp a light, optionally the map as
the world.

Installed as an add-on it adds File > Import > Halvane light rig (.json). Run headless, it imports
into the scene Blender was started with:

    blender -b [scene.blend] -P halvane_rig_import.py -- RIG.json [--world MAP] [--save OUT.blend]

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
    "version": (1, 0, 0),
    "blender": (3, 4, 0),
    "location": "File > Import > Halvane light rig (.json)",
    "description": "Imports a Halvane light rig as sun lamps, and optionally its map as the world",
    "category": "Import-Export",
}

FORMAT_NAME = "halvane-light-rig"
# Version 1 states an up axis ("Z" the dome map's frame, "Y" an old preset); version 2 a frame.
FORMAT_VERSIONS = (1, 2)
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
    def __init__(self, index, direction, energy, diameter_degrees, solid_angle, locked):
        self.index = index
        self.direction = direction  # unit vector towards the light, Blender's frame
        self.energy = energy  # linear RGB irradiance on a facing surface
        self.diameter_degrees = diameter_degrees
        self.solid_angle = solid_angle
        self.locked = locked


class Rig:
    def __init__(self, map_file, map_name, half_dome, orientation, lights):
        self.map_file = map_file
        self.map_name = map_name
        self.half_dome = half_dome  # the map's image stands for the upper hemisphere only
        self.orientation = orientation
        self.lights = lights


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
    return Light(index, direction, energy, float(diameter), float(solid_angle), locked)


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
    return Rig(map_file, _map_name(map_file, path), dome == "half", orientation, read)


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


def import_rig(context, rig_path, world_map=None):
    """Imports the rig at `rig_path` into the context's scene; returns the new collection.

    With `world_map` (a path), the scene's world becomes that map, turned to agree with the
    lights. Raises RigError (nothing changed) for a file that is not a rig or a map that cannot
    be loaded.
    """
    import bpy
    from mathutils import Vector

    rig = read_rig(rig_path)
    image = None
    if world_map:
        try:
            image = bpy.data.images.load(world_map, check_existing=True)
        except RuntimeError as error:
            raise RigError("Cannot load the map %s as the world: %s." % (world_map, error)) from None

    scene = context.scene
    collection = bpy.data.collections.new(rig.map_name)
    scene.collection.children.link(collection)
    version = tuple(bpy.app.version)
    digits = max(3, len(str(max(light.index for light in rig.lights))))
    for light in rig.lights:
        strength, colour, angle = sun_settings(light, version)
        name = "%s_%0*d" % (rig.map_name, digits, light.index)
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
        collection.objects.link(lamp)
    collection["halvane_rig"] = os.path.abspath(rig_path)
    collection["halvane_frame"] = rig.orientation.name

    if image is not None:
        set_world(scene, image, rig)
    return collection


def set_world(scene, image, rig):
    """Makes `image` the scene's world, turned about the zenith as the rig's lights are.

    A full dome's image is equirectangular, as Cycles' Environment Texture reads it. A half
    dome's image stands for the upper hemisphere only (its rows run linearly from the zenith to
    the horizon, as the program fits it): nodes work out that mapping, and below the horizon
    the world is black.
    """
    import bpy

    world = bpy.data.worlds.new(rig.map_name)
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
    from bpy.props import BoolProperty, StringProperty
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
        use_world: BoolProperty(
            name="Map as world",
            description="Make the rig's map the world, turned to agree with the lights",
            default=False,
        )
        world_map: StringProperty(
            name="Map",
            description="The map for the world; empty: the file the rig names, beside the rig",
            subtype="FILE_PATH",
            default="",
        )

        def execute(self, context):
            world_map = None
            if self.use_world:
                world_map = bpy.path.abspath(self.world_map) if self.world_map else ""
                if not world_map:
                    try:
                        world_map = default_world_map(read_rig(self.filepath), self.filepath)
                    except RigError as error:
                        self.report({"ERROR"}, str(error))
                        return {"CANCELLED"}
                    if not world_map:
                        self.report(
                            {"ERROR"},
                            "The rig's map is not beside the rig; choose the map for the world.",
                        )
                        return {"CANCELLED"}
            try:
                collection = import_rig(context, self.filepath, world_map)
            except RigError as error:
                self.report({"ERROR"}, str(error))
                return {"CANCELLED"}
            self.report({"INFO"}, "Imported %d lights into \"%s\"." % (len(collection.objects), collection.name))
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
USAGE = "usage: blender -b [scene.blend] -P halvane_rig_import.py -- RIG.json [--world MAP] [--save OUT.blend]"


def _parse_arguments(arguments):
    rig_path = None
    world_map = None
    save = None
    i = 0
    while i < len(arguments):
        argument = arguments[i]
        if argument in ("--world", "--save"):
            if i + 1 >= len(arguments):
                raise RigError("%s needs a file name" % argument)
            if argument == "--world":
                world_map = arguments[i + 1]
            else:
                save = arguments[i + 1]
            i += 2
            continue
        if argument.startswith("-") or rig_path is not None:
            raise RigError("unexpected argument %r" % argument)
        rig_path = argument
        i += 1
    if rig_path is None:
        raise RigError("no rig file named")
    return rig_path, world_map, save


def main(arguments):
    try:
        rig_path, world_map, save = _parse_arguments(arguments)
    except RigError as error:
        print("halvane_rig_import: %s\n%s" % (error, USAGE), file=sys.stderr)
        return 2
    if world_map is not None and not os.path.isfile(world_map):
        print("halvane_rig_import: the map %s does not exist." % world_map, file=sys.stderr)
        return 1
    try:
        collection = import_rig(bpy.context, rig_path, world_map)
    except RigError as error:
        print("halvane_rig_import: %s" % error, file=sys.stderr)
        return 1
    print('halvane_rig_import: %d lights in "%s"' % (len(collection.objects), collection.name))
    if save:
        bpy.ops.wm.save_as_mainfile(filepath=os.path.abspath(save))
    return 0


if __name__ == "__main__":
    status = main(sys.argv[sys.argv.index("--") + 1 :] if "--" in sys.argv else [])
    if status:
        sys.exit(status)
