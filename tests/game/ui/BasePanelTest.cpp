/*
 * Checks the life of a panel's view: how it shows and hides, fits its form to the host's safe
 * area, pops in its buttons, and where Bind puts the click sound. A panel test gets its panel from
 * the UI manager, advances frames with Frames or RunSeconds, then reads alpha, scale and position.
 * Which clock an animation follows matters throughout: the show and the hide's slide and shrink
 * run on real time, while the hide's fades, its final report and the button pop-in wait for game
 * time. Tests that pause therefore set timeScale before the step they watch.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/canvas/PointerEvents.h"
#include "game/ui/ButtonAnime.h"
#include "tests/game/menu/MenuPanelFixture.h"
#include "tests/game/ui/UiFixture.h"

using uitest::OtherProbePanel;
using uitest::ProbePanel;

namespace {

class BasePanelTest : public uitest::UiTest {
protected:
    static engine::Transform* Button(game::BasePanel* panel, int i) { return panel->buttons.at(i)->transform(); }
};

// The first panel's template lacks the fade groups, so creation has to supply them; the second
// one's template has both, and a count of one each shows that no duplicate was added.
TEST_F(BasePanelTest, CreationAddsMissingFadeGroupsAndKeepsExistingOnes) {
    auto* bare = ui().GetPanel<ProbePanel>();
    EXPECT_EQ(bare->panelCanvasGroup.Get(), bare->GetComponent<engine::CanvasGroup>());
    EXPECT_EQ(bare->canvasGroup.Get(), bare->transform()->GetChild(0)->gameObject()->GetComponent<engine::CanvasGroup>());
    EXPECT_NE(bare->canvasGroup.Get(), nullptr);

    auto* authored = ui().GetPanel<OtherProbePanel>();
    EXPECT_EQ(authored->gameObject()->GetComponents<engine::CanvasGroup>().size(), 1u);
    EXPECT_EQ(authored->transform()->GetChild(0)->gameObject()->GetComponents<engine::CanvasGroup>().size(), 1u);
}

TEST_F(BasePanelTest, ShowFadesInAndPopsTheFormInThreeSteps) {
    auto* panel = ui().GetPanel<ProbePanel>();
    // Puts the form where a finished hide leaves it. The show must bring it back to the origin at
    // once, as no frame runs before the checks below.
    Form(panel)->SetLocalPosition({0, -1100, 0});
    ui().ShowPanel<ProbePanel>();
    EXPECT_EQ(Form(panel)->localPosition(), (engine::Vec3{0, 0, 0}));
    EXPECT_EQ(panel->canvasGroup->alpha, 0.0f);
    EXPECT_EQ(panel->panelCanvasGroup->alpha, 0.0f);

    struct Step {
        float at;  // seconds since the show
        float scale;
    };
    // Each entry is the end of one stage: up to 1.5, down to 0.8, then settling at 1.
    const Step steps[] = {{0.1f, 1.5f}, {0.22f, 0.8f}, {0.32f, 1.0f}};
    float elapsed = 0;
    for (const auto& step : steps) {
        // The times count from the show, so each pass runs just the difference: 0.1 s, then 0.12
        // s, then 0.1 s.
        RunSeconds(step.at - elapsed);
        elapsed = step.at;
        SCOPED_TRACE(testing::Message() << "at " << step.at << " s");
        EXPECT_NEAR(Form(panel)->localScale().x, step.scale, 0.03f);
    }
    EXPECT_FLOAT_EQ(panel->canvasGroup->alpha, 1.0f);
    EXPECT_FLOAT_EQ(panel->panelCanvasGroup->alpha, 1.0f);
}

TEST_F(BasePanelTest, ShowRunsOnRealTimeWhileTheGameIsPaused) {
    engine.time().timeScale = 0;
    auto* panel = ui().ShowPanel<ProbePanel>();
    // Runs past the 0.32 s pop. With game time stopped, an animation tied to it would still stand
    // at its start values.
    RunSeconds(0.5f);
    EXPECT_FLOAT_EQ(panel->panelCanvasGroup->alpha, 1.0f);
    EXPECT_FLOAT_EQ(Form(panel)->localScale().x, 1.0f);
    EXPECT_EQ(panel->inits, 1);
}

TEST_F(BasePanelTest, HideSlidesShrinksAndFadesThenDeactivatesAndReports) {
    auto* panel = ui().ShowPanel<ProbePanel>();
    RunSeconds(0.5f);
    int reports = 0;
    // The lambda holds references to locals, so the hide has to end before the test returns; the
    // runs below add up to 0.55 s for a 0.5 s hide.
    panel->HidePanel([&] {
        ++reports;
        EXPECT_FALSE(panel->gameObject()->activeSelf());  // deactivated before the report
    });
    RunSeconds(0.25f);
    EXPECT_GT(panel->panelCanvasGroup->alpha, 0.0f);
    EXPECT_LT(panel->panelCanvasGroup->alpha, 1.0f);
    // Quintic ease-out is 1 - (1 - t)^5. At t = 0.5 that gives 1 - 0.03125 = 0.96875, so the form
    // is expected near -1065.6; the tolerance of 40 covers frame steps around the half-way point.
    EXPECT_NEAR(Form(panel)->localPosition().y, -1100.0f * 0.96875f, 40.0f) << "quintic ease-out, half way";
    RunSeconds(0.3f);
    EXPECT_EQ(Form(panel)->localPosition().y, -1100.0f);
    EXPECT_EQ(Form(panel)->localScale(), (engine::Vec3{0, 0, 0}));
    EXPECT_EQ(panel->canvasGroup->alpha, 0.0f);
    EXPECT_EQ(reports, 1);
}

TEST_F(BasePanelTest, HideUnderAPausedGameMovesOnButReportsOnlyOnceTimeRuns) {
    auto* panel = ui().ShowPanel<ProbePanel>();
    RunSeconds(0.5f);
    engine.time().timeScale = 0;
    int reports = 0;
    panel->HidePanel([&] { ++reports; });
    RunSeconds(1.0f);
    // The slide and the shrink have finished on real time, yet the fade has not begun. Since
    // deactivation and report come at the end of the fade, the panel is still active.
    EXPECT_EQ(Form(panel)->localPosition().y, -1100.0f);
    EXPECT_EQ(Form(panel)->localScale(), (engine::Vec3{0, 0, 0}));
    EXPECT_EQ(panel->panelCanvasGroup->alpha, 1.0f);
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    EXPECT_EQ(reports, 0);

    engine.time().timeScale = 1;
    // The waiting fade now gets its full length of game time, and the hide ends as it would have
    // without the pause.
    RunSeconds(0.6f);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_EQ(reports, 1);
}

TEST_F(BasePanelTest, SecondHideBeforeTheEndReportsTheLatestActionTwice) {
    auto* panel = ui().ShowPanel<ProbePanel>();
    RunSeconds(0.5f);
    std::vector<std::string> reports;
    panel->HidePanel([&] { reports.push_back("first"); });
    // The second action replaces the first, but both hides still run to their end. Each end calls
    // the action stored at that time, so "second" arrives twice and "first" not at all. An action
    // given to HidePanel must therefore cope with being called more than once.
    panel->HidePanel([&] { reports.push_back("second"); });
    RunSeconds(0.6f);
    EXPECT_EQ(reports, (std::vector<std::string>{"second", "second"}));
}

TEST_F(BasePanelTest, ChannelAnswerFitsTheFormToTheSafeArea) {
    struct Case {
        bool portrait;
        engine::Vec2 offsetMin;
        engine::Vec2 offsetMax;
        int hight;
        int width;
    };
    // With a safe size of 40, landscape moves the left edge in by 40 and the right edge by -40,
    // making the form 80 narrower, and stores 40 in width. Portrait stores it in hight and leaves
    // width at 0.
    const Case cases[] = {
        {false, {40, 0}, {-40, 0}, 0, 40},
        {true, {0, 0}, {0, 40}, 40, 0},
    };
    host.Answer("onChannelInfo", "callChannel", R"({"safeSize": 40})");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.portrait ? "portrait" : "landscape");
        auto* panel = ui().GetPanel<ProbePanel>();
        panel->IsPortrait = c.portrait;  // before the answer comes in
        Frames(3);
        EXPECT_EQ(Form(panel)->offsetMin(), c.offsetMin);
        EXPECT_EQ(Form(panel)->offsetMax(), c.offsetMax);
        EXPECT_EQ(panel->hight, c.hight);
        EXPECT_EQ(panel->width, c.width);
        // The panel must be gone before the next case, or GetPanel would return this one with its
        // offsets already set. The extra frame lets the destruction finish.
        engine::Destroy(panel->gameObject());
        Frames(1);
    }
}

TEST_F(BasePanelTest, WithoutAnAnswerTheFormKeepsItsTemplateLayout) {
    // No reply arrives for this request, so the offsets and width must keep their starting values
    // even after the show is over.
    host.Silent("onChannelInfo");
    auto* panel = ui().ShowPanel<ProbePanel>();
    RunSeconds(0.5f);
    EXPECT_EQ(Form(panel)->offsetMin(), (engine::Vec2{0, 0}));
    EXPECT_EQ(Form(panel)->offsetMax(), (engine::Vec2{0, 0}));
    EXPECT_EQ(panel->width, 0);
}

TEST_F(BasePanelTest, ButtonsPopInOnGameTimeAtFirstActivationOnly) {
    struct Case {
        bool open;
        float scale;       // every button after the first activation
        bool animeOnPlay;  // the button without one in its template
    };
    const Case cases[] = {{true, 1.0f, true}, {false, 0.9f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.open ? "OpenButtnAnime" : "no pop-in");
        auto* panel = ui().GetPanel<ProbePanel>();
        // Has to be set before the show, because the first activation decides whether the buttons
        // pop in.
        panel->OpenButtnAnime = c.open;
        ui().ShowPanel<ProbePanel>();
        Frames(1);
        if (c.open) {
            EXPECT_LT(Button(panel, 0)->localScale().x, 0.9f);  // from 0, bouncing up
            bool fellBack = false;
            // Compares neighbouring frames, since a single sample could not tell a bounce from a
            // steady rise. One frame with a smaller scale than the one before is enough.
            for (int frame = 0; frame < 12; ++frame) {
                float before = Button(panel, 0)->localScale().x;
                Frames(1);
                fellBack = fellBack || Button(panel, 0)->localScale().x < before;
            }
            EXPECT_TRUE(fellBack) << "a bounce ease-out falls back on its way up";
        }
        RunSeconds(0.3f);
        for (int i = 0; i < 2; ++i) EXPECT_FLOAT_EQ(Button(panel, i)->localScale().x, c.scale);
        // Button 0 has no ButtonAnime in its template and gains one only when the pop-in is on.
        // Button 1 brings its own, and must still have exactly one in both cases.
        EXPECT_EQ(Button(panel, 0)->gameObject()->GetComponent<game::ButtonAnime>() != nullptr, c.animeOnPlay);
        EXPECT_EQ(Button(panel, 1)->gameObject()->GetComponents<game::ButtonAnime>().size(), 1u);

        // A second show does not pop the buttons again.
        ui().ShowPanel<ProbePanel>();
        Frames(2);
        EXPECT_FLOAT_EQ(Button(panel, 0)->localScale().x, c.scale);
        engine::Destroy(panel->gameObject());
        Frames(1);
    }
}

TEST_F(BasePanelTest, ButtonPopInWaitsForGameTime) {
    engine.time().timeScale = 0;
    auto* panel = ui().ShowPanel<ProbePanel>();
    RunSeconds(0.5f);
    // The panel's own show is over by now, but the buttons are still at the pop-in's start scale
    // of 0.
    EXPECT_EQ(Button(panel, 0)->localScale().x, 0.0f);
    engine.time().timeScale = 1;
    RunSeconds(0.3f);
    EXPECT_FLOAT_EQ(Button(panel, 0)->localScale().x, 1.0f);
}

TEST_F(BasePanelTest, ButtonAnimeGrowsOverAndWhilePressedOnRealTime) {
    auto* button = engine::GameObject::Create("Button", nullptr, true);
    // The scale must be set before the first frame, by which time the component has taken it as
    // BaseScale. A base other than 1 shows that the end scales depend on it.
    button->transform()->SetLocalScale({2, 2, 2});
    auto* anime = button->AddComponent<game::ButtonAnime>();
    Frames(1);
    EXPECT_EQ(anime->BaseScale, (engine::Vec3{2, 2, 2}));
    engine.time().timeScale = 0;

    using Handler = void (game::ButtonAnime::*)(const engine::PointerEventData&);
    struct Case {
        const char* what;
        Handler handle;
        float scale;
    };
    // The order matters: each case starts from the scale the previous one left, so enter grows
    // from 2 to 2.3 and exit brings it back to 2 before down and up repeat the pair.
    const Case cases[] = {
        {"enter", &game::ButtonAnime::OnPointerEnter, 2.3f},
        {"exit", &game::ButtonAnime::OnPointerExit, 2.0f},
        {"down", &game::ButtonAnime::OnPointerDown, 2.3f},
        {"up", &game::ButtonAnime::OnPointerUp, 2.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        (anime->*c.handle)(engine::PointerEventData{});
        // A bounce ease-out turns back at least once on its way to the end scale.
        bool turned = false;
        float last = button->transform()->localScale().x, lastStep = 0;
        for (int frame = 0; frame < 18; ++frame) {
            Frames(1);
            float step = button->transform()->localScale().x - last;
            // Two steps in opposite directions have a negative product: growing by 0.05 and then
            // shrinking by 0.01 gives -0.0005, which marks a turn.
            turned = turned || step * lastStep < 0;
            // Frames without movement are skipped, so a pause at the turning point does not hide
            // the change of direction.
            if (step != 0) lastStep = step;
            last = button->transform()->localScale().x;
        }
        EXPECT_TRUE(turned);
        EXPECT_NEAR(button->transform()->localScale().x, c.scale, 1e-4f);
    }
}

// Every panel button goes through Bind; where the click sound falls against the action matters
// (before a video takes the screen, never on a quiet close).
class BindTest : public menutest::MenuPanelTest {};

// Counts the click sounds twice, once inside the action and once after the press. Together the two
// numbers tell a sound played before the action from one played after it, and from none.
TEST_F(BindTest, TheClickSoundFollowsOrLeadsTheActionOrStaysOff) {
    using Click = game::BasePanel::Click;
    struct Case {
        const char* what;
        Click click;
        size_t soundsDuringAction;
        size_t soundsAfter;
    };
    const Case cases[] = {
        {"after", Click::After, 0, 1},
        {"first", Click::First, 1, 1},
        {"silent", Click::Silent, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunSeconds(1.5f);  // the last case's click has ended
        // The expected counts are totals, so a click left from the previous case would spoil them.
        ASSERT_TRUE(Clicks().empty());
        auto* object = engine::GameObject::Create("Btn");
        auto* button = object->AddComponent<engine::Button>();
        // A value no case expects, so an action that never runs fails the comparison instead of
        // passing as 0.
        size_t during = 99;
        game::BasePanel::Bind(*button, [&] { during = Clicks().size(); }, c.click);
        ASSERT_TRUE(button->Press());
        EXPECT_EQ(during, c.soundsDuringAction);
        EXPECT_EQ(Clicks().size(), c.soundsAfter);
        engine::Destroy(object);
    }
}

}  // namespace
