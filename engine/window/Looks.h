#pragma once
// How the window draws what the scene data names: figure shapes by a skinned renderer's mesh name,
// motions by animator state name, the looks of particles, plain meshes and flat quads by the
// name of the object that carries them, and the effects shown at effect cues by the cue's name.
// The game fills one in; anything it leaves out is drawn in a plain default way.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Color.h"
#include "engine/window/CameraFraming.h"
#include "engine/window/FigurePose.h"
#include "engine/window/SceneDrawList.h"

namespace engine {

class Engine;
class GameObject;

// How a particle effect is drawn while it plays.
enum class ParticleStyle {
    Sparks,    // a burst of glowing sparks that fly out and fall
    Flash,     // a bright flash that flares and fades (muzzle flashes)
    Shell,     // a spent case thrown out to the right, falling and bouncing
    Fireball,  // a growing ball of fire with sparks
    Blast,     // an explosion: a flash, a fireball, a shock ring along the ground and a short shake
    Spatter,   // dark drops thrown out, falling and lying as stains (hits on the walking dead)
    Chunk,     // a piece of the neighbouring gauge's fill, thrown off and fading
    Puff,      // a soft puff that grows and fades
    Swirl,     // glowing motes circling upwards round a column of light (a departure)
};

// How the window shows an effect cue (see EffectCues): an effect of a particle style played once
// at the cue's point, for `seconds` of game time from the moment it was posted.
struct CueLook {
    ParticleStyle style = ParticleStyle::Sparks;
    float size = 1.0f;
    Color color{1.0f};
    float seconds = 1.0f;
};

// A mesh renderer's look beyond its mesh and transform.
struct MeshLook {
    float scale = 1.0f;   // times the object's scale
    bool tracer = false;  // a streak from where it was a moment ago (bullets)
    bool glow = false;    // unlit
    bool ground = false;  // the ground: drawn as the scenery's ground plane at the object's top
    // A rocket (spheres only): a dark body along its flight, a flame behind it and a trail of
    // smoke back towards where it was fired.
    bool rocket = false;
    // Drawn by this instead of a plain box: given the object's box (a unit cube placed by the
    // matrix) and its colour, it adds solids that stay inside that box.
    std::function<void(const Mat4& box, const Color& color, SceneDrawList& out)> draw;
};

// What surrounds a scene, added to every frame it is drawn: fixed solids and glows, the sky and
// the look of the ground.
struct Scenery {
    SkySetup sky;
    GroundSetup ground;  // its tones and paths; drawn where the scene has a ground object
    std::vector<BoxInstance> boxes, prisms, cones, rocks;
    std::vector<CardInstance> glows;
};

// How a "Quad" renderer is drawn: a camera-facing card, or a gauge.
struct QuadLook {
    enum class Style { Card, Gauge };
    Style style = Style::Card;
    // Gauge: a bar of this size (world units, times the scale of the frame ancestor), filled from
    // the left by the product of the scales between the quad and that ancestor; a dark frame
    // behind it shows the full extent.
    Vec2 size{1.0f, 1.0f};
    int frameLevels = 2;  // how many parents up the gauge's full-size frame sits
    Color frameColor{0.05f, 0.05f, 0.05f, 0.85f};
    float frameMargin = 0.025f;
    float fullAlpha = 1.0f;  // times the opacity of a full gauge (a full bar can stay faint)
};

// A scene of the window's own behind screens without a camera (the title): surroundings, figures
// idling in them and a camera drifting slowly round a point.
struct BackdropScene {
    struct Figure {
        std::string shape;  // a Looks::figures name
        Vec3 at{0.0f};
        float yawDegrees = 0.0f;
        Color color{1.0f};
        Motion motion = Motion::Idle;
        float phase = 0.0f;  // where in its loop it starts
    };
    std::shared_ptr<const Scenery> scenery;
    std::vector<Figure> figures;
    Vec3 lookAt{0.0f};
    float distance = 14.0f;
    float heightAbove = 4.0f;
    float driftDegreesPerSecond = 2.0f;  // round the point, back and forth
    float driftRangeDegrees = 30.0f;
    float fieldOfView = 45.0f;
    Vec3 toLight{-0.5f, 0.6f, -0.4f};
};

struct MotionName {
    Motion motion = Motion::Stand;
    int variant = 0;
};

// A still of one figure for the screens: the figure (by mesh name) in a motion at a moment,
// turned by a yaw (degrees, 0 faces the viewer).
struct FigurePicture {
    std::string figure;
    Motion motion = Motion::Stand;
    float phase = 0.0f;
    float yawDegrees = 0.0f;
};

struct Looks {
    std::map<std::string, FigureShape> figures;  // by renderer mesh name
    // Figures by the drawing object's name, before the mesh name (one-off figures on a screen).
    std::map<std::string, FigureShape> figuresByObject;
    FigureShape defaultFigure;
    // The motion an animator state plays; unset: everything stands.
    std::function<MotionName(const std::string& stateName)> motionOfState;
    std::map<std::string, FigurePicture> pictures;  // by picture name (UiLooks sprites name them)
    std::map<std::string, MeshLook> meshes;         // by object name
    // For objects of that name, the `meshes` entry to draw them by, chosen from the object itself
    // (a pooled bullet by the gun that last fired it); null keeps the name's own.
    std::map<std::string, std::function<const char*(const GameObject&)>> meshLookOf;
    std::map<std::string, QuadLook> quads;           // by object name
    std::map<std::string, ParticleStyle> particles;  // by object name
    std::map<std::string, CueLook> cues;             // by cue name; cues not named here are not shown
    ParticleStyle defaultParticle = ParticleStyle::Sparks;
    Color spatterColor{0.16f, 0.26f, 0.08f, 1.0f};
    // Dust kicked up by figures' feet as they run, land from a leap or fall (alpha 0: none).
    Color dustColor{0.0f};
    // Cameras framed by the window instead of standing where the scene puts them, by the name of
    // the camera's object.
    std::map<std::string, FramingLook> framing;
    // The side a figure fights on, by the layer of the object that animates it ("" for none).
    std::map<int, std::string> sides;
    // The window's own scene behind a screen without a camera, or null for the flat backdrop.
    std::function<std::shared_ptr<const BackdropScene>(Engine&)> backdropScene;
    // The surroundings of the scene now shown, or null for none (asked every frame).
    std::function<std::shared_ptr<const Scenery>(Engine&)> scenery;
    // Colours of a scene without a camera (screens that are all views).
    Color backdropTop{0.10f, 0.13f, 0.24f, 1.0f};
    Color backdropBottom{0.22f, 0.10f, 0.22f, 1.0f};

    const FigureShape& figure(const std::string& mesh) const {
        auto it = figures.find(mesh);
        return it == figures.end() ? defaultFigure : it->second;
    }
    // The figure a plain mesh renderer draws, or null when it draws a mesh.
    const FigureShape* meshFigure(const std::string& objectName, const std::string& mesh) const {
        if (auto it = figuresByObject.find(objectName); it != figuresByObject.end()) return &it->second;
        if (auto it = figures.find(mesh); it != figures.end()) return &it->second;
        return nullptr;
    }
    template <class K, class T>
    static const T* lookup(const std::map<K, T>& table, const K& name) {
        auto it = table.find(name);
        return it == table.end() ? nullptr : &it->second;
    }
};

}  // namespace engine
