/*
 * Presses the hub form's button to reach the template dialog and records, in place of a real
 * designer, the path and data sources each template press hands over. The dialog is worked inside
 * the fixture's dialog driver, so findings are kept in locals there and checked after the hub's
 * click returns. Rewriting the layout file between two presses lets the second record be compared
 * with the first. The other test builds the dialog directly and checks its hidden buttons, one
 * caption and the Escape key.
 */
#include "platform/report/report.h"
#include "shell/bbsj.h"
#include "shell/xtwh.h"
#include "tests/shell/shell_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace tarv::test {
namespace {

struct Asked {
    QString path;
    platform::report::DesignerSources sources;
};

// An unknown dataset gives an empty list, the same answer as a dataset without fields.
QStringList fieldsOf(const platform::report::DesignerSources& s, const QString& dataset)
{
    for (const auto& [name, fields] : s.datasets)
        if (name == dataset) return fields;
    return {};
}

void writeLayout(const QString& path, const QByteArray& json)
{
    // The folder has to exist first, since opening a QFile for writing creates the file but not
    // its parents.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // A failed assertion returns from this helper only; the calling test runs on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(json);
}

using BbsjTest = ShellFixture;

TEST_F(BbsjTest, HubButtonOpensTheDesignerOnTheTemplateWithItsNames)
{
    std::vector<Asked> asked;
    int hiddenButtons = 0, shownButtons = 0;
    QString cgjhCaption;
    const QString path = QDir(home()).filePath(QStringLiteral("report/cgjh.rpt.json"));
    dialogs.drive([&](QDialog& d) {
        auto* form = dynamic_cast<shell::TF_Bbsj*>(&d);
        if (!form) return int(QDialog::Rejected);
        // Copies are stored because the checks read them after the dialog has gone.
        form->designer = [&](const QString& p, const platform::report::DesignerSources& s) { asked.push_back({p, s}); };
        for (const shell::ReportTemplateButton& b : shell::reportTemplateButtons()) {
            auto* button = form->findChild<QPushButton*>(QString::fromLatin1(b.control));
            // isVisibleTo(form) reports a button's own hidden state even if the form is not on
            // screen. Templates without a button were skipped above and count on neither side.
            if (!button) continue;
            (button->isVisibleTo(form) ? shownButtons : hiddenButtons) += 1;
        }
        auto* cgjh = form->findChild<QPushButton*>(QStringLiteral("btnCgjh"));
        cgjhCaption = cgjh->text();
        cgjh->click();
        // The user changed the layout in between: the next press reads the file again.
        writeLayout(path, R"({"bands": [{"kind": "reportTitle", "height": 10, "objects": [
            {"type": "text", "x": 0, "y": 0, "width": 50, "height": 6, "text": "[shopMotto] [frxDBDataset1.g_xlh]"}]}]})");
        // The second press goes through the keyboard, so Return on the focused button must act
        // like a click; it supplies asked[1].
        cgjh->setFocus();
        QTest::keyClick(cgjh, Qt::Key_Return);
        return int(QDialog::Rejected);
    });

    shell::TF_Xtwh hub(context());
    hub.findChild<QPushButton*>(QStringLiteral("btnBbsj"))->click();

    EXPECT_TRUE(messages.notices.isEmpty());
    EXPECT_EQ(cgjhCaption, QStringLiteral("采购进货单"));
    EXPECT_EQ(shownButtons, 54);
    EXPECT_EQ(hiddenButtons, 2);
    ASSERT_EQ(asked.size(), 2u);
    for (const Asked& a : asked) EXPECT_EQ(a.path, path);

    // The shipped layout's names stay offered after the user took them off the page.
    const auto& second = asked[1].sources;
    for (const char* v : {"ghsName", "jhDate", "comName", "shopMotto"})
        EXPECT_TRUE(second.variables.contains(QString::fromLatin1(v))) << v;
    EXPECT_FALSE(second.variables.contains(QStringLiteral("Page")));
    const QStringList lines = fieldsOf(second, QStringLiteral("frxDBDataset1"));
    for (const char* f : {"g_sn", "jh_sl", "jh_zje", "g_xlh"}) EXPECT_TRUE(lines.contains(QString::fromLatin1(f))) << f;
    // g_xlh appears only in the rewritten layout, so its absence from the first press and presence
    // in the second show that the file was read anew.
    EXPECT_FALSE(fieldsOf(asked[0].sources, QStringLiteral("frxDBDataset1")).contains(QStringLiteral("g_xlh")));

    // The preview's made-up values fill every name it offers.
    platform::report::Report r;
    ASSERT_TRUE(second.sample);
    second.sample(r);
    // A text name is filled with 示例 plus the name itself, a date name with a plain date.
    EXPECT_EQ(r.variable(QStringLiteral("ghsName")), QStringLiteral("示例ghsName"));
    EXPECT_EQ(r.variable(QStringLiteral("jhDate")), QStringLiteral("2025-06-18"));
}

TEST_F(BbsjTest, HiddenButtonsAreTheTwoPaymentSlipsAndEscCloses)
{
    shell::TF_Bbsj form(context());
    form.show();
    for (const char* name : {"btnGhsfk", "btnKhfk"}) {
        auto* b = form.findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        EXPECT_FALSE(b->isVisibleTo(&form)) << name;
    }
    EXPECT_EQ(form.findChild<QPushButton*>(QStringLiteral("btnSyymx58"))->text(), QStringLiteral("POS收银员明细58)"));
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
}

} // namespace
} // namespace tarv::test
