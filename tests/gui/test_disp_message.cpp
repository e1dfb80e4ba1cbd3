// The progress window and the bridge that lets the core's threads use it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QTest>
#include <thread>
#include <vector>

#include "gui/disp_message.h"
#include "gui/gui_user_interface.h"
#include "gui/layout_scale.h"
#include "support/main_stage_windows.h"
#include "support/progress_windows.h"
#include "support/scripted_dialogs.h"

namespace ordomega {
namespace {

using testing::ExistingProgressWindows;
using testing::ProgressTexts;
using testing::ScriptedDialogs;

// One row of the table below. The name becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores.
struct TextCase {
    const char* name;
    std::vector<const char*> prefixes;  // SetMsg calls, before the texts
    std::vector<const char*> texts;     // ShowMessage calls
    const char* shown;                  // the label's text afterwards
};

// GoogleTest finds this through the namespace of TextCase and prints the case's name in failure
// messages instead of the struct's raw bytes.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class DispMessageTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(DispMessageTexts, LabelShowsPrefixAndLastText) {
    const TextCase& c = GetParam();
    DispMessage window;
    // Shown before any SetMsg, because the first showing empties the prefix.
    window.show();
    for (const char* prefix : c.prefixes) window.SetMsg(QString::fromUtf8(prefix));
    for (const char* text : c.texts) window.ShowMessage(QString::fromUtf8(text));
    EXPECT_EQ(window.Text(), QString::fromUtf8(c.shown));
}

// Setting an empty prefix is not the same as setting none: SetMsg("") and then "x" gives ": x",
// while without SetMsg the text stands alone. The prefix is used unchanged, so one that ends in a
// line feed puts the ": " at the start of the second line.
INSTANTIATE_TEST_SUITE_P(
    Cases, DispMessageTexts,
    ::testing::Values(
        TextCase{"NoPrefix", {}, {"isimu(Cat) = 0/2000"}, "isimu(Cat) = 0/2000"},
        TextCase{"EmptyPrefix", {""}, {"x"}, ": x"},
        TextCase{"MainChain", {"Main-3"}, {"isimu(Cat) = 9900/10000"}, "Main-3: isimu(Cat) = 9900/10000"},
        TextCase{"SecondTextReplacesFirst", {"Main-0"}, {"first", "second"}, "Main-0: second"},
        TextCase{"LastPrefixWins", {"a", "b"}, {"t"}, "b: t"},
        TextCase{"AdaptingHeadingOnItsOwnLine",
                 {"Adapting-2   Prev_n_adap_para = 5\n"},
                 {"isimu(Cat) = 100/2000"},
                 "Adapting-2   Prev_n_adap_para = 5\n: isimu(Cat) = 100/2000"},
        TextCase{"JapaneseText", {"最終"}, {"計算中"}, "最終: 計算中"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DispMessage, LayoutBeforeTheFirstText) {
    DispMessage window;
    // The numbers below are unscaled layout units; passing them through the application's scale
    // makes them comparable with the real window.
    const LayoutScale scale = LayoutScale::ForApplication();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("DispMessage"));
    EXPECT_EQ(window.size(), scale.Size(438, 135));
    EXPECT_EQ(window.label1->pos(), scale.Point(38, 51));
    // Until the first ShowMessage the label holds its initial text.
    EXPECT_EQ(window.Text(), QStringLiteral("label1"));
    EXPECT_EQ(window.label1->font().pointSize(), 12);
    EXPECT_FALSE(window.isVisible());
}

TEST(DispMessage, JapaneseLabelFontIsInstalled) {
    // "MS UI Gothic" is absent on Linux; the stand-in must cover Japanese.
    DispMessage window;
    window.show();
    window.ShowMessage(QStringLiteral("入力データ"));
    // QFontInfo reports the font that Qt really chose, whereas the label's font() would only
    // repeat the family that was asked for.
    const QString family = QFontInfo(window.label1->font()).family();
    EXPECT_TRUE(family.contains("Gothic") && family != "MS UI Gothic") << family.toStdString();
    // 0x5165 is the code point of 入, the first character of the message above.
    EXPECT_TRUE(QFontMetrics(window.label1->font()).inFont(QChar(0x5165)));
}

TEST(DispMessage, LineFeedStartsASecondLineAndTheLabelGrows) {
    DispMessage window;
    window.show();
    window.ShowMessage(QStringLiteral("one line"));
    const int oneLine = window.label1->height();
    window.ShowMessage(QStringLiteral("one line\nand another, longer line"));
    // Two lines must be clearly taller than one without being exactly double: if one line is 16
    // high, the label must exceed 24.
    EXPECT_GT(window.label1->height(), oneLine * 3 / 2);
    EXPECT_GT(window.label1->width(), QFontMetrics(window.label1->font()).horizontalAdvance("one line"));
}

TEST(DispMessage, FirstShowEmptiesAnEarlierPrefix) {
    // The load event on the first showing sets the prefix to empty, so every
    // user shows the window before it sets the prefix.
    DispMessage window;
    window.SetMsg(QStringLiteral("early"));
    window.show();
    window.ShowMessage(QStringLiteral("a"));
    EXPECT_EQ(window.Text(), QStringLiteral("a"));
    window.SetMsg(QStringLiteral("late"));
    window.hide();
    window.show();  // not a first showing: the prefix stays
    window.ShowMessage(QStringLiteral("b"));
    EXPECT_EQ(window.Text(), QStringLiteral("late: b"));
}

TEST(DispMessage, OwnCloseControlDoesNotCloseIt) {
    DispMessage window;
    window.show();
    // close() returns false when the widget refuses the close event, so the window must stay
    // visible.
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
}

TEST(GuiUserInterface, ChainThreadsGetWindowsOnTheGuiThreadWithTheirTextsInOrder) {
    ScriptedDialogs dialogs;
    GuiUserInterface ui(dialogs);
    // One entry for each message box, holding the progress texts at the moment it came up.
    std::vector<std::vector<QString>> seenAtBox;
    // While the core's message box is up, every text queued before it must
    // already be on the screen, in windows that belong to the GUI thread.
    dialogs.onMessageBox = [&](const std::string&) {
        for (DispMessage* window : ExistingProgressWindows())
            EXPECT_EQ(window->thread(), QApplication::instance()->thread());
        seenAtBox.push_back(ProgressTexts());
    };

    std::thread run = testing::StartMainStageWindows(ui);
    // qWaitFor keeps the GUI thread's event loop running, which the calls queued by the other
    // threads need. Joining first would block this thread and leave them waiting.
    ASSERT_TRUE(QTest::qWaitFor([&] { return seenAtBox.size() == 2; }, 20000));
    run.join();

    EXPECT_EQ(dialogs.messageBoxes, (std::vector<std::string>{"chains done", "windows closed"}));
    // Only the last text of each window remains, and sorting puts the chains in order of their
    // numbers.
    EXPECT_EQ(seenAtBox[0], (std::vector<QString>{"Main-0: isimu(Cat) = 10000/10000",
                                                  "Main-1: isimu(Cat) = 10000/10000",
                                                  "Main-2: isimu(Cat) = 10000/10000",
                                                  "Main-3: isimu(Cat) = 10000/10000"}));
    EXPECT_TRUE(seenAtBox[1].empty());
    // This counts the windows ever opened, so it is still 4 after all of them have gone.
    EXPECT_EQ(ui.OpenedWindows(), 4);
}

TEST(GuiUserInterface, OnTheGuiThreadItWorksDirectly) {
    ScriptedDialogs dialogs;
    GuiUserInterface ui(dialogs);
    {
        // The window lives until the end of this block; destroying it there is what empties the
        // list checked afterwards.
        auto window = ui.OpenProgress();
        window->SetMsg("The Final stage");
        window->ShowMessage("I am calculating...");
        // No event loop has run since the calls above, so the text can only be here if they took
        // effect at once.
        EXPECT_EQ(ProgressTexts(), std::vector<QString>{"The Final stage: I am calculating..."});
        ui.ShowMessageBox("done");
    }
    EXPECT_TRUE(ExistingProgressWindows().empty());
    EXPECT_EQ(dialogs.messageBoxes, std::vector<std::string>{"done"});
}

}  // namespace
}  // namespace ordomega
