/*
 * Checks how the UI manager creates, registers, shows, hides and removes panels under its one
 * persistent canvas. A panel is registered under its type name, and the template and string forms
 * of the calls reach the same entry. GetPanel creates an inactive panel, ShowPanel activates it or
 * replays its show, and HidePanel removes it once the hide animation has ended. Because removal
 * comes late, the tests run frames between a hide and their checks, and count log lines to see
 * which path was taken.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/canvas/Canvas.h"
#include "engine/canvas/CanvasScaler.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "tests/game/ui/UiFixture.h"

using engine::LogCapture;
using uitest::OtherProbePanel;
using uitest::ProbePanel;

namespace {

class UIManagerTest : public uitest::UiTest {
protected:
    bool Registered(std::string_view key) { return ui().Find(key) != nullptr; }
    // Counts direct children of the canvas and leaves out those already being destroyed, since
    // such an object can still be listed there.
    int ProbesUnderCanvas() {
        int n = 0;
        for (auto* child : ui().canvasTrans->children())
            if (child->gameObject()->GetComponent<ProbePanel>() && !child->gameObject()->IsDestroying()) ++n;
        return n;
    }
};

TEST_F(UIManagerTest, CanvasIsBuiltOnceAndSurvivesSceneLoads) {
    auto* canvas = ui().canvasTrans.Get();
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(canvas->gameObject()->persistent());
    EXPECT_NE(canvas->gameObject()->GetComponent<engine::Canvas>(), nullptr);
    auto* scaler = canvas->gameObject()->GetComponent<engine::CanvasScaler>();
    ASSERT_NE(scaler, nullptr);
    EXPECT_EQ(scaler->referenceResolution, (engine::Vec2{1920, 1080}));

    auto* panel = ui().ShowPanel<ProbePanel>();
    EXPECT_EQ(panel->transform()->parent(), canvas);
    // An ordinary object for comparison: its disappearance proves that the load really cleared the
    // old scene, so the survival of canvas and panel means something.
    engine::GameObject::Create("SceneOnly");
    engine.scenes().SetBuildList({"UiNextScene"});
    engine.scenes().LoadScene("UiNextScene");
    Frames(2);

    EXPECT_EQ(engine::GameObject::Find("SceneOnly"), nullptr);
    EXPECT_EQ(ui().canvasTrans.Get(), canvas);
    EXPECT_EQ(ui().GetPanel<ProbePanel>(), panel);
    EXPECT_TRUE(panel->gameObject()->activeSelf());
}

TEST_F(UIManagerTest, ShowingTwiceKeepsOnePanelAndReplaysItsShow) {
    LogCapture log;
    auto* panel = ui().ShowPanel<ProbePanel>();
    RunSeconds(0.5f);
    // The line is logged when a show finds the panel already registered, so the first show must
    // not produce it and the second must do so once.
    EXPECT_EQ(log.Count("显示"), 0);
    EXPECT_FLOAT_EQ(panel->panelCanvasGroup->alpha, 1.0f);

    EXPECT_EQ(ui().ShowPanel<ProbePanel>(), panel);
    EXPECT_EQ(log.Count("显示"), 1);
    // No frame has run since the second show, so the alpha was reset from 1 to 0 within the call
    // itself.
    EXPECT_FLOAT_EQ(panel->panelCanvasGroup->alpha, 0.0f);
    Frames(3);
    EXPECT_GT(Form(panel)->localScale().x, 1.0f);  // popping up towards 1.5 again
    RunSeconds(0.5f);

    EXPECT_EQ(ProbesUnderCanvas(), 1);
    EXPECT_EQ(panel->inits, 1);
    EXPECT_EQ(ui().panelDic.size(), 1u);
    EXPECT_EQ(ui().panelDic.begin()->first, "ProbePanel");
}

TEST_F(UIManagerTest, ShowBringsTheRegisteredPanelToTheFront) {
    auto* probe = ui().ShowPanel<ProbePanel>();
    auto* other = ui().ShowPanel<OtherProbePanel>();
    // Siblings further down the list are drawn later, so the last index is the front.
    EXPECT_EQ(other->transform()->GetSiblingIndex(), ui().canvasTrans->childCount() - 1);
    ui().ShowPanel<ProbePanel>();
    EXPECT_EQ(probe->transform()->GetSiblingIndex(), ui().canvasTrans->childCount() - 1);
}

TEST_F(UIManagerTest, GetCreatesAHiddenPanelThatAFollowingShowReuses) {
    auto* panel = ui().GetPanel<ProbePanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_TRUE(panel->panelCanvasGroup);  // created: its creation step ran
    // Gives Init several frames in which it could wrongly run; an inactive panel must not reach
    // its first activation.
    Frames(3);
    EXPECT_EQ(panel->inits, 0);  // but not its first activation
    EXPECT_EQ(ui().GetPanel<ProbePanel>(), panel);

    EXPECT_EQ(ui().ShowPanel<ProbePanel>(), panel);
    Frames(1);
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    EXPECT_EQ(panel->inits, 1);
    EXPECT_EQ(ProbesUnderCanvas(), 1);
}

TEST_F(UIManagerTest, HiddenPanelStaysRegisteredUntilItsHideEndsThenANewOneIsMade) {
    LogCapture log;
    auto* panel = ui().ShowPanel<ProbePanel>();
    RunSeconds(0.5f);
    // The Ref turns false when the panel is destroyed. The raw pointer cannot show that and must
    // not be dereferenced after the removal.
    engine::Ref<ProbePanel> first(panel);

    ui().HidePanel<ProbePanel>();
    // Stops short of the 0.5 s hide. Until it ends, GetPanel still returns the panel that is on
    // its way out.
    RunSeconds(0.3f);
    EXPECT_EQ(ui().GetPanel<ProbePanel>(), panel);
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    EXPECT_EQ(log.Count("删除面板"), 0);

    RunSeconds(0.3f);
    EXPECT_EQ(log.Count("删除面板"), 1);
    EXPECT_FALSE(first);
    EXPECT_FALSE(Registered("ProbePanel"));

    // The new panel is told from the old one by being inactive and by running Init, not by its
    // address, which the allocator may hand out again.
    auto* fresh = ui().GetPanel<ProbePanel>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->gameObject()->activeSelf());
    ui().ShowPanel<ProbePanel>();
    Frames(1);
    EXPECT_EQ(fresh->inits, 1);  // a fresh panel runs its Init again
}

TEST_F(UIManagerTest, TwoHidesInARowRemoveThePanelOnce) {
    LogCapture log;
    ui().ShowPanel<ProbePanel>();
    RunSeconds(0.5f);
    ui().HidePanel<ProbePanel>();
    // Comes before the first hide has ended. A panel hidden twice reports its end twice, so the
    // removal has to tolerate a second report.
    ui().HidePanel<ProbePanel>();
    RunSeconds(0.6f);
    EXPECT_EQ(log.Count("删除面板"), 1);
    EXPECT_FALSE(Registered("ProbePanel"));
    EXPECT_EQ(ProbesUnderCanvas(), 0);
}

TEST_F(UIManagerTest, AShowWhileTheHideRunsCallsTheHideOffAtEitherTimeScale) {
    // At scale 0 the hide is only half under way: the form moves while the fades wait. The show
    // must call off both parts, whichever clock they follow.
    for (float scale : {1.0f, 0.0f}) {
        SCOPED_TRACE(testing::Message() << "time scale " << scale);
        LogCapture log;
        auto* panel = ui().ShowPanel<ProbePanel>();
        RunSeconds(0.5f);
        engine::Ref<ProbePanel> shown(panel);
        engine.time().timeScale = scale;
        ui().HidePanel<ProbePanel>();
        RunSeconds(0.2f);  // slid and shrunk part of the way; the fades wait while paused
        EXPECT_EQ(ui().ShowPanel<ProbePanel>(), panel);
        // Lets game time run again, so that a fade left over from the hide would now finish and
        // remove the panel.
        engine.time().timeScale = 1;
        RunSeconds(1.0f);  // well past where the first hide would have ended

        // Must stop the test here on failure, as the checks below dereference the raw pointer.
        ASSERT_TRUE(shown);
        EXPECT_EQ(log.Count("删除面板"), 0);
        EXPECT_EQ(ui().Find("ProbePanel"), panel);
        EXPECT_TRUE(panel->gameObject()->activeSelf());
        EXPECT_FLOAT_EQ(panel->panelCanvasGroup->alpha, 1.0f);
        EXPECT_FLOAT_EQ(panel->canvasGroup->alpha, 1.0f);
        EXPECT_FLOAT_EQ(Form(panel)->localScale().x, 1.0f);
        EXPECT_FLOAT_EQ(Form(panel)->localPosition().y, 0.0f);

        // A later hide still ends and removes it.
        ui().HidePanel<ProbePanel>();
        RunSeconds(0.6f);
        EXPECT_EQ(log.Count("删除面板"), 1);
        EXPECT_FALSE(shown);
    }
}

TEST_F(UIManagerTest, HidingAPanelThatWasOnlyFetchedStillEndsAndRemovesIt) {
    LogCapture log;
    // This panel is never shown, so its hide starts on an inactive object. It must still reach its
    // end, or the entry would stay registered.
    engine::Ref<ProbePanel> fetched(ui().GetPanel<ProbePanel>());
    ui().HidePanel<ProbePanel>();
    RunSeconds(0.6f);
    EXPECT_EQ(log.Count("删除面板"), 1);
    EXPECT_FALSE(fetched);
    EXPECT_FALSE(Registered("ProbePanel"));
}

TEST_F(UIManagerTest, HidingAnUnregisteredTypeDoesNothing) {
    LogCapture log;
    ui().HidePanel<ProbePanel>();
    ui().HidePanel("NeverMade");
    RunSeconds(0.6f);
    EXPECT_EQ(log.Count("删除面板"), 0);
    EXPECT_TRUE(ui().panelDic.empty());
}

// Covers two failures: a name without a template gives a ResourceError, and MismatchPanel gives an
// invalid_argument. Neither may leave an entry in panelDic or a half-built object under the
// canvas; the frame lets pending destruction finish before the children are counted.
TEST_F(UIManagerTest, ABrokenTemplateFailsTheCallAndRegistersNothing) {
    EXPECT_THROW(ui().GetPanel("NoSuchPanel"), engine::ResourceError);
    EXPECT_THROW(ui().ShowPanel("MismatchPanel"), std::invalid_argument);
    Frames(1);
    EXPECT_TRUE(ui().panelDic.empty());
    EXPECT_EQ(ui().canvasTrans->childCount(), 0);
}

TEST_F(UIManagerTest, APanelWhoseTemplateMissesAControlIsNotCreatedAndOthersStillCome) {
    try {
        ui().ShowPanel("ClosingProbePanel");
        // Reached only when ShowPanel returns normally, which would otherwise let the test pass
        // without checking the message.
        ADD_FAILURE() << "a panel was made without its close button";
    } catch (const engine::ResourceError& e) {
        // The message has to name the template, the field and the path searched, so that a broken
        // template can be found from the error alone.
        EXPECT_NE(std::string(e.what()).find("UI/ClosingProbePanel: ClosingProbePanel.closeBtn"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("no object at 'Form/Window/CloseButton'"), std::string::npos);
    }
    Frames(2);  // a panel built anyway would run its Init here and reach for the button
    EXPECT_TRUE(ui().panelDic.empty());
    EXPECT_EQ(ui().canvasTrans->childCount(), 0);
    // One failed panel must not leave the manager unable to make others.
    EXPECT_NE(ui().ShowPanel<ProbePanel>(), nullptr);
}

TEST_F(UIManagerTest, NameAndTypeFormsShareOneRegistration) {
    // Registers the panel by string first; the typed call must then find that entry instead of
    // creating a second panel.
    auto* byName = ui().GetPanel("OtherProbePanel");
    EXPECT_EQ(ui().GetPanel<OtherProbePanel>(), byName);
    EXPECT_EQ(ui().ShowPanel("OtherProbePanel"), byName);
    ui().HidePanel("OtherProbePanel");
    RunSeconds(0.6f);
    EXPECT_FALSE(Registered("OtherProbePanel"));
}

TEST_F(UIManagerTest, PanelDestroyedBehindTheManagersBackCountsAsUnregistered) {
    auto* panel = ui().GetPanel<ProbePanel>();
    // Skips HidePanel, so the manager gets no report that the panel is gone. Find must notice the
    // dead panel itself, and the next show must build a new one.
    engine::Destroy(panel->gameObject());
    Frames(3);  // the channel answer arrives for a panel that is gone
    EXPECT_FALSE(Registered("ProbePanel"));
    auto* fresh = ui().ShowPanel<ProbePanel>();
    EXPECT_NE(fresh, nullptr);
    EXPECT_TRUE(Registered("ProbePanel"));
}

}  // namespace
