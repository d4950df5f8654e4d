// The seven-day sign-in calendar: signing today, the days after the first sign-in, making up a
// missed day by video, and how the days look.
#include "game/menu/SignPanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/canvas/Button.h"
#include "game/menu/MainPanel.h"
#include "game/menu/TipsPanel.h"
#include "game/progress/BrawnManager.h"
#include "tests/game/menu/MenuPanelFixture.h"

namespace {
using game::BrawnManager;
using game::SignPanel;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Adds stored calendars and compact views of them to the menu fixture. Records and buttons count
// days from 0, while Sign and BuSign take numbers from 1, so BuSign(6) concerns CheckInRecord5.
class SignPanelTest : public menutest::MenuPanelTest {
protected:
    // What the calendar stores on the day of the first sign-in, 2026-03-10.
    void SignedOnFirstDay() {
        prefs().SetInt("checkDayCount", 1);
        prefs().SetString("checkDay", "2026-03-10");
        prefs().SetInt("CheckInRecord0", SignPanel::kSigned);
        for (int day = 1; day < 7; ++day) prefs().SetInt("CheckInRecord" + std::to_string(day), SignPanel::kLocked);
        // Saved here so that a later check for unsaved changes speaks only of what the panel
        // wrote.
        prefs().Save();
    }

    // One letter per day: S signed, T today (sign-now), L locked, M missed (none of the three, so
    // the make-up button shows).
    static std::string Look(SignPanel* panel) {
        std::string look;
        for (auto& day : panel->checkInButtons) {
            // Child 3 is the locked look, 4 the sign-now look and 5 the signed look. Reordering a
            // day's children in the template breaks this reading.
            auto shown = [&](int child) { return day->transform()->GetChild(child)->gameObject()->activeSelf(); };
            // The flags add up as 0 or 1. More than one look at a time gives '?', which matches no
            // expected string and so fails the test.
            const int on = shown(3) + shown(4) + shown(5);
            if (on > 1) look += '?';
            else if (shown(5)) look += 'S';
            else if (shown(4)) look += 'T';
            else if (shown(3)) look += 'L';
            else look += 'M';
        }
        return look;
    }
    // Takes the day from 0 and gives null if the path or its button does not exist.
    static engine::Button* DayButton(SignPanel* panel, int day, const char* path) {
        auto* found = panel->checkInButtons[day]->FindChild(path);
        return found ? found->GetComponent<engine::Button>() : nullptr;
    }
    std::vector<int> Stored() {
        std::vector<int> states;
        // The default of -1 marks a day that was never written, apart from the stored states 0
        // missed, 1 locked and 2 signed.
        for (int day = 0; day < 7; ++day) states.push_back(prefs().GetInt("CheckInRecord" + std::to_string(day), -1));
        return states;
    }
    int Coins() { return BrawnManager::Instance().Coins(); }
    // The reward notice's amount, then its button.
    std::string ConfirmNotice() {
        auto* tips = Live<game::TipsPanel>();
        if (!tips) return "no notice";
        // Copied before the press, because confirming closes the notice and its label goes with
        // it.
        std::string amount = tips->countText->text;
        tips->getBtn->Press();
        RunSeconds(0.6f);
        return amount;
    }
};

// Starting from 50 coins shows that the first day's 200 is added: 50 + 200 = 250. Signing also
// stores the start date and writes all seven records.
TEST_F(SignPanelTest, TheFirstSignInEverStartsTheCalendarTodayAndPaysOnce) {
    BrawnManager::Instance().Coins(50);
    auto* panel = Open<SignPanel>();
    EXPECT_EQ(panel->diffDay, 0);
    EXPECT_EQ(Look(panel), "TLLLLLL");

    Mark();
    ASSERT_TRUE(DayButton(panel, 0, "SignNow/SignBtn")->Press());
    EXPECT_EQ(Coins(), 250);
    EXPECT_EQ(prefs().GetInt("checkDayCount"), 1);
    EXPECT_EQ(prefs().GetString("checkDay"), "2026-03-10");
    EXPECT_THAT(Stored(), ElementsAre(2, 1, 1, 1, 1, 1, 1));
    EXPECT_FALSE(prefs().HasUnsavedChanges());
    EXPECT_TRUE(log.Contains("今日签到成功，未签到天数为0"));
    EXPECT_EQ(Look(panel), "SLLLLLL");
    RunSeconds(0.5f);
    EXPECT_EQ(ConfirmNotice(), "200");
    EXPECT_EQ(ui().GetPanel<game::MainPanel>()->coins->text, "250") << "the menu's label follows the notice";

    // Any day's button signs today only, and today is done.
    panel->Sign(4);
    EXPECT_EQ(Coins(), 250);
    EXPECT_EQ(Live<game::TipsPanel>(), nullptr);
    EXPECT_THAT(NewCalls(), ElementsAre("ADShowNative(101)", "ADShowAlert(Signed in!)"));
}

TEST_F(SignPanelTest, LaterDaysOfTheCalendar) {
    struct Case {
        const char* now;
        int diffDay;
        const char* before;
        int reward;  // 0: signing changes nothing
        const char* after;
        const char* unsignedLog;
    };
    // diffDay counts calendar dates from the stored start, not spans of 24 hours: one second into
    // the 11th is already 1, and the last second of the 16th is still 6. On the 13th it is 3, so
    // the fourth day is today and the two between it and the signed first day are missed.
    const Case cases[] = {
        {"2026-03-11 00:00:01", 1, "STLLLLL", 400, "SSLLLLL", "未签到天数为0"},
        // Days 1 and 2 went by unopened: they are missed days now, not locked ones.
        {"2026-03-13 18:30:00", 3, "SMMTLLL", 700, "SMMSLLL", "未签到天数为2"},
        {"2026-03-16 23:59:59", 6, "SMMMMMT", 5000, "SMMMMMS", "未签到天数为5"},
        // Past the seventh day the calendar is over: nothing is highlighted or signed.
        {"2026-03-20 09:00:00", 7, "SMMMMMM", 0, "SMMMMMM", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now);
        SignedOnFirstDay();
        BrawnManager::Instance().Coins(1000);
        SetClock(c.now);
        // Without this, a message logged by an earlier case could satisfy the checks of this one.
        log.Clear();
        auto* panel = Open<SignPanel>();
        EXPECT_EQ(panel->diffDay, c.diffDay);
        EXPECT_TRUE(log.Contains(std::to_string(c.diffDay)));
        EXPECT_EQ(Look(panel), c.before);

        Mark();
        // The argument does not pick the day: Sign(1) signs the day at diffDay, as the rewards of
        // 400, 700 and 5000 show.
        panel->Sign(1);
        EXPECT_EQ(Coins(), 1000 + c.reward);
        EXPECT_EQ(Look(panel), c.after);
        EXPECT_EQ(prefs().GetString("checkDay"), "2026-03-10") << "the calendar keeps its start";
        // The count goes from 1 to 2 only if something was signed, and missed days add nothing to
        // it.
        EXPECT_EQ(prefs().GetInt("checkDayCount"), c.reward ? 2 : 1);
        if (c.unsignedLog) {
            EXPECT_TRUE(log.Contains(c.unsignedLog));
        }
        RunSeconds(0.5f);
        EXPECT_EQ(ConfirmNotice(), c.reward ? std::to_string(c.reward) : "no notice");

        // A second try the same day: no notice, no coins.
        panel->Sign(1);
        EXPECT_EQ(Coins(), 1000 + c.reward);
        EXPECT_EQ(Live<game::TipsPanel>(), nullptr);
        EXPECT_THAT(NewCalls(), testing::Not(testing::Contains(testing::StartsWith("ADShowAlert"))));

        ui().HidePanel<SignPanel>();
        RunSeconds(0.6f);
        // Removes the records of this case, so that the next one starts from the first-day
        // calendar alone.
        prefs().DeleteAll();
        prefs().Save();
    }
}

TEST_F(SignPanelTest, AMissedDayIsStoredAsNotSignedAndCanBeMadeUp) {
    SignedOnFirstDay();
    prefs().SetInt("CheckInRecord1", 9);  // whatever it holds, a passed day not signed is missed
    SetClock("2026-03-13 10:00:00");
    host.Answer("TestADShowVideo", "callMsg", "done");
    auto* panel = Open<SignPanel>();
    ASSERT_EQ(Look(panel), "SMMTLLL");
    // Opening turns the passed days into 0 in the panel's own list, the 9 included, while today
    // and the days ahead stay 1.
    EXPECT_THAT(panel->checkInRecords, ElementsAre(2, 0, 0, 1, 1, 1, 1));

    Mark();
    // Index 2 is the third day, whose make-up pays 600.
    engine::Button* makeUp = DayButton(panel, 2, "MakeUpBtn");
    ASSERT_TRUE(Visible(makeUp));
    ASSERT_TRUE(makeUp->Press());
    Frames(1);
    EXPECT_EQ(Coins(), 600);
    EXPECT_EQ(Look(panel), "SMSTLLL");
    // The same three values as before; past days that were never signed now read 0.
    EXPECT_THAT(Stored(), ElementsAre(2, 0, 2, 1, 1, 1, 1));
    EXPECT_EQ(prefs().GetInt("checkDayCount"), 1) << "a make-up is no sign-in of today";
    EXPECT_THAT(NewCalls(), ElementsAre("TestADShowVideo(sign)", "ADShowNative(101)"));
    EXPECT_TRUE(log.Contains("补签2"));
}

// Opened on the third day and used on the fourth, so the panel has to work out the date again when
// the make-up is paid, not only at opening.
TEST_F(SignPanelTest, ADayThatEndsWhileThePanelIsOpenTurnsIntoAMissedDay) {
    SignedOnFirstDay();
    SetClock("2026-03-12 23:59:00");
    host.Answer("TestADShowVideo", "callMsg", "done");
    auto* panel = Open<SignPanel>();
    ASSERT_EQ(Look(panel), "SMTLLLL");

    // Past midnight the player makes up the first missed day: the day that was highlighted loses
    // its highlight, so its own make-up button is there at once.
    SetClock("2026-03-13 00:01:00");
    // Index 1 is the second day, which pays 400. Afterwards the highlight sits on the fourth day
    // and the third has become a missed one.
    ASSERT_TRUE(DayButton(panel, 1, "MakeUpBtn")->Press());
    Frames(1);
    EXPECT_EQ(panel->diffDay, 3);
    EXPECT_EQ(Look(panel), "SSMTLLL");
    EXPECT_TRUE(Visible(DayButton(panel, 2, "MakeUpBtn")));
    EXPECT_EQ(Coins(), 400);
}

TEST_F(SignPanelTest, MakeUpByVideo) {
    SignedOnFirstDay();
    // Seven days after the start the calendar has no day left to sign, yet missed days can still
    // be made up.
    SetClock("2026-03-17 10:00:00");
    auto* panel = Open<SignPanel>();

    // A skipped video changes nothing.
    host.Answer("TestADShowVideo", "callFail", "skipped");
    Mark();
    panel->BuSign(6);
    Frames(1);
    EXPECT_EQ(Coins(), 0);
    // The days are shown as missed but still stored as 1: a skipped video writes nothing, not even
    // the passed days.
    EXPECT_THAT(Stored(), ElementsAre(2, 1, 1, 1, 1, 1, 1));
    EXPECT_THAT(NewCalls(), ElementsAre("TestADShowVideo(sign)",
                                        "ADShowAlert(Only by watching the complete video can the endorsement be successful!)"));

    // A finished one pays the day, also when it was signed already.
    host.Answer("TestADShowVideo", "callMsg", "done");
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        panel->BuSign(6);
        Frames(1);
        // The sixth day pays 1000 in each round, so the total is 1000 and then 2000.
        EXPECT_EQ(Coins(), round * 1000);
        // Number 6 is kept as index 5, the one its record key uses.
        EXPECT_EQ(panel->signId, 5);
        RunSeconds(0.5f);
        EXPECT_EQ(ConfirmNotice(), "1000");
    }
    EXPECT_EQ(Look(panel), "SMMMMSM");
    EXPECT_EQ(prefs().GetString("checkDay"), "2026-03-10");
    EXPECT_EQ(prefs().GetInt("checkDayCount"), 1);
}

TEST_F(SignPanelTest, AVideoThatEndsAfterThePanelClosedStillPaysTheDay) {
    SignedOnFirstDay();
    SetClock("2026-03-12 10:00:00");
    // The request stays open until the test posts an answer, so the panel can be closed and
    // destroyed in between.
    host.Silent("TestADShowVideo");
    auto* panel = Open<SignPanel>();
    panel->BuSign(2);
    ASSERT_TRUE(panel->closeBtn->Press());
    RunSeconds(0.6f);
    ASSERT_EQ(Live<SignPanel>(), nullptr);

    // Posting only queues the message; the frame after it delivers it. The panel pointer is dead
    // here, so the results are read from the coins and the stored record.
    engine.Service<game::HostDelivery>().inbox().Post("callMsg", "done");
    Frames(1);
    EXPECT_EQ(Coins(), 400);
    EXPECT_EQ(prefs().GetInt("CheckInRecord1"), SignPanel::kSigned);
    EXPECT_FALSE(prefs().HasUnsavedChanges());
    RunSeconds(0.5f);
    EXPECT_EQ(ConfirmNotice(), "400");
}

TEST_F(SignPanelTest, TheNoticesInChinese) {
    game::LanguageManager::mLanguage() = game::Language::Chinese;
    host.Answer("TestADShowVideo", "callFail", "skipped");
    auto* panel = Open<SignPanel>();
    // The first call signs and pays, and its notice is confirmed before the mark. The same call
    // after the mark then finds today done and brings the alert.
    panel->Sign(1);
    RunSeconds(0.5f);
    ConfirmNotice();
    Mark();
    panel->Sign(1);
    // The skipped video brings its alert only once a frame has run, so it comes after the one for
    // signing.
    panel->BuSign(3);
    Frames(1);
    EXPECT_THAT(NewCalls(), ElementsAre("ADShowAlert(今日已签到!)", "TestADShowVideo(sign)",
                                        "ADShowAlert(观看完整视频才能补签成功!)"));
}

TEST_F(SignPanelTest, DayNumbersOutsideTheCalendarAskForNoVideo) {
    auto* panel = Open<SignPanel>();
    Mark();
    // 0 and 8 are the nearest numbers on either side of the valid 1 to 7.
    for (int id : {0, 8, -3}) panel->BuSign(id);
    Frames(1);
    EXPECT_THAT(NewCalls(), IsEmpty());
    // Every record still reads -1, so opening the calendar without signing stores no day states
    // either.
    EXPECT_THAT(Stored(), ElementsAre(-1, -1, -1, -1, -1, -1, -1));
}

TEST_F(SignPanelTest, AnUnreadableStartDateBeginsANewCalendarToday) {
    SignedOnFirstDay();
    // Not in the year-month-day form the calendar writes, so no day difference can be worked out
    // from it.
    prefs().SetString("checkDay", "10/03/2026");
    SetClock("2026-03-12 10:00:00");
    auto* panel = Open<SignPanel>();
    // The new start date is stored at opening already, before anything is signed.
    EXPECT_EQ(prefs().GetString("checkDay"), "2026-03-12");
    EXPECT_EQ(panel->diffDay, 0);

    SetClock("2026-03-13 10:00:00");
    ui().HidePanel<SignPanel>();
    RunSeconds(0.6f);
    panel = Open<SignPanel>();
    // Counted from the new start on the 12th, which shows that the replaced date is the one read
    // back.
    EXPECT_EQ(panel->diffDay, 1);
    panel->Sign(2);
    // The second day's 400, as diffDay is 1; the days before the restart do not count.
    EXPECT_EQ(Coins(), 400);
}

}  // namespace
