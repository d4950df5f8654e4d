/*
 * Checks how a JSON template becomes game objects with their components' fields, references and
 * click bindings filled in. Most tests parse a text into a Template, instantiate it and look at
 * the Widget it produced, whose fields cover numbers, text, vectors, references, lists and
 * operation calls. Others cover lookups by name in the registry, what happens when a field or
 * reference is bad, and how Resources loads template files.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "tests/engine/core/EngineFixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

class Widget : public Component {
public:
    int count = 0;
    float speed = 0;
    bool on = false;
    std::string label;
    Vec3 offset;
    Color tint;
    Ref<GameObject> target;
    // A path names an object, so for these the Widget on that object is looked up; a class derived
    // from Widget counts too.
    std::vector<Ref<Widget>> others;
    std::vector<int> numbers;
    std::vector<OperationCall> onClick;
    int lastLevel = 0;
    std::string lastText;
    // -1 survives until Awake runs, which tells a component that never woke from one that woke
    // with a count of 0.
    int awakeCount = -1;  // what Awake saw

    void Awake() override { awakeCount = count; }
    void Choose(int level) { lastLevel = level; }
    void Say(std::string text) { lastText = std::move(text); }
};

SIREN_COMPONENT(Widget, NoBase) {
    t.Field("count", &Widget::count)
        .Field("speed", &Widget::speed)
        .Field("on", &Widget::on)
        .Field("label", &Widget::label)
        .Field("offset", &Widget::offset)
        .Field("tint", &Widget::tint)
        .Field("target", &Widget::target)
        .Field("others", &Widget::others)
        .Field("numbers", &Widget::numbers)
        .Field("onClick", &Widget::onClick);
    t.Operation("Choose", &Widget::Choose).Operation("Say", &Widget::Say);
}

class SpecialWidget : public Widget {};
SIREN_COMPONENT(SpecialWidget, Widget) {}

// References come in both spellings, an object with "ref" and a bare path string, where "." is the
// object that holds the component. The Button is inactive and holds the derived type, which
// several tests rely on.
const char* kPanel = R"({
  "name": "Panel",
  "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
  "components": [{"type": "Widget", "fields": {
      "count": 3, "speed": 1.5, "on": true, "label": "hello", "offset": [1, 2, 3], "tint": "#ff000080",
      "target": {"ref": "Form/Button"}, "others": [{"ref": "Form/Button"}, "."], "numbers": [1, 2],
      "onClick": [{"target": "Form/Button", "component": "Widget", "op": "Choose", "arg": 7},
                  {"target": ".", "component": "Widget", "op": "Say", "arg": "hi"}]}}],
  "children": [
    {"name": "Form", "children": [
      {"name": "Button", "active": false, "components": [{"type": "SpecialWidget", "fields": {"count": 9}}]}
    ]}
  ]
})";

struct TemplateTest : EngineTest {
    // The text gets the name test/Panel whatever it holds, and that name shows up in error
    // messages. Malformed JSON throws here, before anything is built.
    Template Parse(const char* text) { return Template{"test/Panel", nlohmann::json::parse(text)}; }
};

TEST_F(TemplateTest, FieldsOfEveryKindAreBoundBeforeAwake) {
    GameObject* panel = Instantiate(Parse(kPanel));
    auto* w = panel->GetComponent<Widget>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->awakeCount, 3);
    EXPECT_EQ(w->count, 3);
    EXPECT_FLOAT_EQ(w->speed, 1.5f);
    EXPECT_TRUE(w->on);
    EXPECT_EQ(w->label, "hello");
    EXPECT_EQ(w->offset, Vec3(1, 2, 3));
    // The last two hex digits of #ff000080 are alpha: 0x80 is 128 of 255, about 0.502.
    EXPECT_NEAR(w->tint.a, 128 / 255.0f, 1e-6);
    GameObject* button = panel->FindChild("Form/Button");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(w->target.Get(), button);
    ASSERT_EQ(w->others.size(), 2u);
    EXPECT_EQ(w->others[0].Get(), button->GetComponent<SpecialWidget>());
    EXPECT_EQ(w->others[1].Get(), w);
    EXPECT_EQ(w->numbers, (std::vector<int>{1, 2}));
    EXPECT_TRUE(panel->rectTransform() != nullptr);
    EXPECT_TRUE(button->rectTransform() != nullptr);  // under a rect, children are rects
    // The inactive child was built but has not woken.
    EXPECT_EQ(button->GetComponent<SpecialWidget>()->awakeCount, -1);
    EXPECT_EQ(button->GetComponent<SpecialWidget>()->count, 9);
}

TEST_F(TemplateTest, ButtonBindingsCallNamedOperationsWithTheirArgument) {
    GameObject* panel = Instantiate(Parse(kPanel));
    auto* w = panel->GetComponent<Widget>();
    // Each call finds its target's component and operation by name; the number 7 reaches Choose as
    // an int and "hi" reaches Say as a string.
    for (auto& call : w->onClick) call.Invoke();
    EXPECT_EQ(panel->FindChild("Form/Button")->GetComponent<SpecialWidget>()->lastLevel, 7);  // found through the base
    EXPECT_EQ(w->lastText, "hi");
}

TEST_F(TemplateTest, RegistryExposesFieldsAndOperationsByName) {
    GameObject* panel = Instantiate(Parse(kPanel));
    auto* w = panel->GetComponent<Widget>();
    const TypeInfo* info = Registry::Instance().Find("SpecialWidget");
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->IsA("Widget"));
    ASSERT_NE(info->FindField("count"), nullptr);  // inherited
    const TypeInfo* widget = Registry::Instance().Of(w);
    EXPECT_EQ(widget->FindField("speed")->toText(w), "1.5");
    EXPECT_EQ(widget->FindField("on")->toText(w), "true");
    EXPECT_EQ(widget->FindField("others")->size(w), 2);
    EXPECT_EQ(widget->FindField("others")->element(w, 0), panel->FindChild("Form/Button")->GetComponent<SpecialWidget>());
    // Arguments travel as text, so "4" is turned into the int that Choose takes. The result is 1
    // for the one Widget that answered; a name nobody has gives 0 and no exception.
    EXPECT_EQ(panel->SendMessage("Choose", {"4"}), 1);
    EXPECT_EQ(w->lastLevel, 4);
    EXPECT_EQ(panel->SendMessage("Nothing"), 0);
}

TEST_F(TemplateTest, BadFieldsAreLoggedAndTheRestStillApplies) {
    LogCapture log;
    // Three kinds of mistake sit beside good values: a text for an int, an unknown field and an
    // unknown component type. The int that cannot be read keeps its default, 0.
    GameObject* go = Instantiate(Parse(R"({"name": "X", "components": [
        {"type": "Widget", "fields": {"count": "three", "label": "ok", "target": null, "nope": 1}},
        {"type": "NoSuchType"}]})"));
    auto* w = go->GetComponent<Widget>();
    EXPECT_EQ(w->label, "ok");
    EXPECT_EQ(w->count, 0);
    EXPECT_FALSE(w->target);  // null is a reference left empty on purpose
    EXPECT_TRUE(log.Contains("field Widget.count"));
    EXPECT_TRUE(log.Contains("Widget has no field 'nope'"));
    EXPECT_TRUE(log.Contains("unknown component type 'NoSuchType'"));
}

TEST_F(TemplateTest, AReferenceThatFindsNothingFailsTheWholeTemplateAndNamesTemplateFieldAndPath) {
    struct Case {
        const char* fields;
        const char* named;
    };
    // The cases differ in where the lookup breaks: a misspelt child, a later entry of a list whose
    // first entry is good, an object that exists but lacks the component, and the target of a
    // click binding.
    const Case cases[] = {
        {R"("target": {"ref": "Form/Buton"})", "test/Panel: Widget.target on Panel: no object at 'Form/Buton'"},
        {R"("others": [".", {"ref": "Form/Nothing"}])", "Widget.others on Panel: no object at 'Form/Nothing'"},
        {R"("others": [{"ref": "Form"}])", "Widget.others on Panel: object 'Form' has no Widget"},
        {R"("onClick": [{"target": "Gone", "component": "Widget", "op": "Say"}])", "no object at 'Gone'"},
    };
    auto* parent = GameObject::Create("Parent");
    for (const auto& c : cases) {
        std::string text = std::string(R"({"name": "Panel", "components": [{"type": "Widget", "fields": {)") +
                           c.fields + R"(}}], "children": [{"name": "Form", "children": [{"name": "Button"}]}]})";
        try {
            Instantiate(Parse(text.c_str()), parent->transform());
            ADD_FAILURE() << "instantiated with " << c.fields;
        } catch (const ResourceError& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
        // The count is taken a frame later, which leaves room for objects whose removal finishes
        // during a frame.
        Frames(1);
        EXPECT_EQ(parent->transform()->childCount(), 0) << "nothing of it stays: " << c.fields;
    }
}

TEST_F(TemplateTest, ASceneWithAReferenceThatFindsNothingIsBuiltAndSaysWhichOne) {
    LogCapture log;
    InstantiateScene(Template{"Scenes/Test", nlohmann::json::parse(R"({"objects": [
        {"name": "A", "components": [{"type": "Widget", "fields": {"target": {"ref": "B/Missing"}, "count": 2}}]},
        {"name": "B"}]})")});
    auto* a = GameObject::Find("A");
    ASSERT_NE(a, nullptr);
    // Unlike a template, a scene goes on: count sits beside the broken target in the same fields
    // and is still applied.
    EXPECT_EQ(a->GetComponent<Widget>()->count, 2);
    EXPECT_TRUE(log.Contains("Scenes/Test: Widget.target on A: no object at 'B/Missing'"));
}

TEST_F(TemplateTest, InstantiateUnderAParentKeepsLocalLayoutOrWorldPosition) {
    auto* parent = GameObject::Create("Parent");
    parent->transform()->SetPosition({100, 0, 0});
    auto tmpl = Parse(R"({"name": "Child", "position": [5, 0, 0]})");
    GameObject* local = Instantiate(tmpl, parent->transform(), false);
    // Kept as a local offset, 5 adds to the parent's 100; the world variant below keeps x at 5,
    // which puts the child 95 to the left of its parent.
    EXPECT_NEAR(local->transform()->position().x, 105, 1e-4);
    GameObject* world = Instantiate(tmpl, parent->transform(), true);
    EXPECT_NEAR(world->transform()->position().x, 5, 1e-4);
    EXPECT_EQ(parent->transform()->childCount(), 2);
}

TEST_F(TemplateTest, ResourcesLoadTemplatesFromTheAssetFolderOnceAndRefuseEscapes) {
    auto dir = std::filesystem::temp_directory_path() / ("siren-res-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "assets" / "UI");
    std::ofstream(dir / "assets" / "UI" / "Thing.json") << R"({"name": "Thing"})";
    Resources resources{engine::ContentRoot(dir)};
    auto first = resources.LoadTemplate("UI/Thing");
    ASSERT_NE(first, nullptr);
    // The same pointer comes back, so the second load was served from memory rather than parsed
    // into a new template.
    EXPECT_EQ(first, resources.LoadTemplate("UI/Thing"));
    EXPECT_EQ(resources.LoadTemplate("UI/Missing"), nullptr);
    EXPECT_EQ(resources.LoadTemplate("../etc/passwd"), nullptr);
    std::filesystem::remove_all(dir);
}

}  // namespace
