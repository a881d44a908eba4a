/*
 * Sets up a scene in which match code can run while a test watches what it asks for. SetUp builds
 * the managers first, then the tagged camera, then GameManager, and steps one frame so that their
 * start-up is over before a test body begins. Tests drive the world by stepping it and read the
 * screen requests collected in the current ScreenRequests object, which is replaced before and
 * after each test so that none carry over.
 */
#pragma once
// A game scene without riders: the managers the match flow talks to, a main camera and the
// GameManager, with screen requests recorded.
#include "engine/camera/camera.h"
#include "game/match/game_manager.h"
#include "game/match/level_controller.h"
#include "game/services/game_analytics_manager.h"
#include "game/services/vibrations_controller.h"
#include "game/shared/app_value_controller.h"
#include "game/shared/screen_requests.h"
#include "game_fixture.h"

namespace riderduel::testing {

class MatchScene : public GameWorld {
protected:
    static constexpr float kDt = 1.0f / 60;

    void SetUp() override {
        GameWorld::SetUp();
        ScreenRequests::Set(nullptr);
        Build(R"({"name": "Values", "components": [{"type": "AppValueController"}]})");
        // Three levels leave room to advance from the first without running out at once.
        Build(R"({"name": "Levels", "components": [{"type": "LevelController", "fields": {
            "AICharacterSettings": [{"CharacterName": "Knight"}],
            "levelControl": {"levels": [{"LevelName": "L1"}, {"LevelName": "L2"}, {"LevelName": "L3"}]}}}]})");
        Build(R"({"name": "Analytics", "components": [{"type": "GameAnalyticsManager"}]})");
        Build(R"({"name": "Haptics", "components": [{"type": "VibrationsController"}]})");
        rd::SceneObject* cam = world->CreateObject("Main Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<rd::Camera>();
        camera = cam->transform();
        // Camera id 2 is listed twice with different speeds and offsets, so a test can tell which
        // of the two entries was used; id 3 has no entry.
        gm = Build(R"({"name": "GameManager", "components": [{"type": "GameManager", "fields": {
            "cameraSettings": [
              {"cameraID": 1, "cameraSpeed": 2, "cameraRotSpeed": 3, "CameraOffsetPos": [0, 2, -6], "CameraOffsetRot": [10, 0, 0]},
              {"cameraID": 2, "cameraSpeed": 4, "cameraRotSpeed": 4, "CameraOffsetPos": [3, 1, 0], "CameraOffsetRot": [5, 270, 0]},
              {"cameraID": 4, "cameraSpeed": 1, "cameraRotSpeed": 1, "CameraOffsetPos": [0, 1, 4], "CameraOffsetRot": [0, 180, 0]},
              {"cameraID": 2, "cameraSpeed": 5, "cameraRotSpeed": 6, "CameraOffsetPos": [4, 1, 0], "CameraOffsetRot": [5, 275, 0]}
            ]}}]})")
                 ->GetComponent<GameManager>();
        Frames(1);  // every manager has started
    }
    void TearDown() override {
        ScreenRequests::Set(nullptr);
        GameWorld::TearDown();
    }

    // These accessors dereference the managers' instances unchecked, so they are valid only after
    // SetUp has built them and while the world lives.
    ScreenRequests& screens() { return ScreenRequests::Current(); }
    GameAnalyticsManager& analytics() { return *GameAnalyticsManager::Instance; }
    VibrationsController& haptics() { return *VibrationsController::Instance; }
    LevelController& levels() { return *LevelController::Instance; }

    // Steps frames until the first screen request or `limit` game seconds; the game seconds it
    // took (at time scale 1).
    float SecondsUntilScreen(float limit = 10) {
        // Only requests added after this point end the wait; earlier ones are counted in the
        // starting size.
        size_t before = screens().screens.size();
        float t = 0;
        while (screens().screens.size() == before && t < limit) {
            world->Step(kDt);
            t += kDt;
        }
        // The result is a whole number of steps: a request in the first step gives 1/60 s. With no
        // request it is about `limit`, so check the list to tell a timeout apart.
        return t;
    }

    GameManager* gm = nullptr;
    rd::Transform* camera = nullptr;
};

}  // namespace riderduel::testing
