/*
 * Checks that ' and % are kept out of a KeyBox by whichever route text arrives, while other text
 * passes unchanged. Each route is a function in a table, and the parameterized test crosses the
 * five routes with normal and password echo, giving ten cases.
 */
#include "ui/listkit/keybox.h"
#include "tests/support/named.h"
#include "tests/support/typing.h"
#include "tests/ui/ui_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

using namespace tarv;
using tarv::test::pasteByKeys;
using tarv::test::pasteFromContextMenu;
using tarv::test::showActive;

namespace {

// Dragged in, moved over the box and let go, as the window system tells it.
void drop(QLineEdit& box, const QString& text)
{
    // The events keep only a pointer to this object, so it must outlive all three sends.
    QMimeData data;
    data.setText(text);
    const QPoint at = box.rect().center();
    QDragEnterEvent entered(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&box, &entered);
    QDragMoveEvent moved(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&box, &moved);
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&box, &dropped);
}

void commitByInputMethod(QLineEdit& box, const QString& text)
{
    // The text arrives as a commit string with no key press, so a filter on key events alone would
    // miss it.
    QInputMethodEvent composed;
    composed.setCommitString(text);
    QApplication::sendEvent(&box, &composed);
}

struct EntryCase {
    // Ends up in the generated test name, so keep it unique and limited to letters, digits and
    // underscores.
    const char* name;
    std::function<void(QLineEdit&, const QString&)> enter;
};
TARV_PRINTS_AS_NAME(EntryCase)

const EntryCase entries[] = {
    {"typed", [](QLineEdit& box, const QString& text) { QTest::keyClicks(&box, text); }},
    {"pasted_by_keys", pasteByKeys},
    {"pasted_from_the_context_menu", pasteFromContextMenu},
    {"dropped", drop},
    {"committed_by_the_input_method", commitByInputMethod},
};

// The same box serves codes, names and search keys, and new passwords (shown as dots).
class KeyBoxEntryTest : public ::testing::TestWithParam<std::tuple<EntryCase, QLineEdit::EchoMode>> {};

TEST_P(KeyBoxEntryTest, ExcludedCharactersNeverGetIn)
{
    const auto& [entry, echo] = GetParam();
    ui::KeyBox box;
    box.setEchoMode(echo);
    showActive(box);
    box.setFocus();
    entry.enter(box, QStringLiteral("a'b%c"));
    // Only the two excluded characters are dropped; the entry as a whole is not refused.
    EXPECT_EQ(box.text(), "abc");
}

INSTANTIATE_TEST_SUITE_P(KeyBox, KeyBoxEntryTest,
    ::testing::Combine(::testing::ValuesIn(entries), ::testing::Values(QLineEdit::Normal, QLineEdit::Password)),
    [](const auto& info) {
        // The suffix keeps the two runs of one route apart, as in dropped_plain and
        // dropped_password.
        const bool password = std::get<1>(info.param) == QLineEdit::Password;
        return std::string(std::get<0>(info.param).name) + (password ? "_password" : "_plain");
    });

TEST(KeyBox, ContextMenuPasteOfCleanTextGoesInWhole)
{
    ui::KeyBox box;
    showActive(box);
    box.setFocus();
    // The - and # must survive, which guards against a filter that strips punctuation in general.
    pasteFromContextMenu(box, QStringLiteral("A-100#2"));
    EXPECT_EQ(box.text(), "A-100#2");
}

} // namespace
