#pragma once
#include <string>

#include "engine/canvas/Canvas.h"
#include "engine/canvas/CanvasScaler.h"
#include "engine/canvas/Image.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "tests/engine/core/EngineFixture.h"

namespace enginetest {

// A screen-space canvas on a 1920 x 1080 screen at the reference resolution, so canvas units are
// screen pixels unless a test changes the screen.
class CanvasTest : public EngineTest {
protected:
    engine::GameObject* canvas = nullptr;

    void SetUp() override {
        canvas = engine::GameObject::Create("Canvas", nullptr, true);
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::CanvasScaler>();
        engine::FitCanvases(engine);
    }

    engine::Screen& screen() { return engine.Service<engine::Screen>(); }
    engine::Input& input() { return engine.Service<engine::Input>(); }

    // A rectangle anchored at the parent's lower-left corner: `min` is its lower-left corner.
    engine::GameObject* Box(const std::string& name, engine::Vec2 min, engine::Vec2 size, engine::GameObject* parent = nullptr) {
        auto* go = engine::GameObject::Create(name, (parent ? parent : canvas)->transform(), true);
        auto* rt = go->rectTransform();
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->pivot = {0, 0};
        rt->anchoredPosition = min;
        rt->sizeDelta = size;
        return go;
    }
    // A box with a picture that takes pointer hits.
    engine::GameObject* Panel(const std::string& name, engine::Vec2 min, engine::Vec2 size, engine::GameObject* parent = nullptr) {
        auto* go = Box(name, min, size, parent);
        go->AddComponent<engine::ui::Image>();
        return go;
    }

    void Down(int id, engine::Vec2 p) { input().QueuePointerDown(id, p); }
    void Up(int id, engine::Vec2 p) { input().QueuePointerUp(id, p); }
    void Move(int id, engine::Vec2 p) { input().QueuePointerMove(id, p); }
    // Down and up in one frame, as a quick finger does.
    void Tap(engine::Vec2 p, int id = 0) {
        Down(id, p);
        Up(id, p);
        Frames(1);
    }
};

}  // namespace enginetest
