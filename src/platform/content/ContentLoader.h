#pragma once
// Reads templates (assets/templates/NAME.json), scenes and the build list
// (assets/scenes.json) into object trees. An object node:
//
//   { "name": "Farm", "template": "CapturePoint",      (optional: start from a copy)
//     "active": true, "layer": 0, "tag": "Piercable",
//     "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z] or s,
//     "components": [ { "type": "CapturePoint", "captureRange": 12 } ],
//     "children": [ ... ] }
//
// On a template copy, a component entry sets fields of the copy's component of
// that type (or adds one). References name objects by path: from the template
// root in a template ("Flag/Pole", "" for the root), from the scene's top level
// in a scene ("Points/Farm"). A scene file is { "objects": [ nodes ] }.
//
// Every failure is one message naming file, object and field, e.g.
//   levels/valley.json: object "Points/Farm": CapturePoint: field "owner": expected a whole number, found a
//   string "x"
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/SceneManager.h"
#include "platform/core/TemplateLibrary.h"

class Engine;

class ContentLoader {
public:
    // Loads templates/<name>.json into a prototype; null with `error` set.
    static std::unique_ptr<Prototype> LoadTemplate(const std::string& name, TemplateLibrary& library,
                                                   std::string& error);
    // Builds a prototype from JSON text (`file` names it in errors).
    static std::unique_ptr<Prototype> ParseTemplate(const std::string& text, const std::string& file,
                                                    TemplateLibrary& library, std::string& error);
    // Fills `scene` from the scene file of `entry`.
    static bool BuildScene(Scene& scene, const SceneEntry& entry, TemplateLibrary& library,
                           std::string& error);
    static bool BuildSceneFromText(Scene& scene, const std::string& text, const std::string& file,
                                   TemplateLibrary& library, std::string& error);
    // Reads the build list ("scenes"; each entry needs "name" and "file") and,
    // into `otherScenes` when given, the scenes outside the build order ("otherScenes").
    static std::optional<std::vector<SceneEntry>> LoadBuildList(
        const std::string& path, std::string& error, std::vector<SceneEntry>* otherScenes = nullptr);

    // Wires the engine to the assets folder: template loading, scene building
    // and the build list. False with `error` when the build list is bad.
    static bool Install(Engine& engine, std::string& error);
};
