// Printing through the report layer when there is nothing to print with or from.

#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "tests/support/named.h"
#include "tests/support/program_fixture.h"
#include "ui/report.h"

#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QTest>

using namespace tarv;
using platform::report::Report;

namespace {

// Adds nothing of its own; it gives the suites below a common base with the scripted messages and
// dialogs of ProgramFixture.
class ReportOutputTest : public test::ProgramFixture {};

enum class Output { Preview, Print, PrintWithDialog };

// The name becomes part of the test's name, where GoogleTest accepts only letters, digits and
// underscores.
struct MissingCase {
    const char* name;
    Output output;
};
TARV_PRINTS_AS_NAME(MissingCase)

class MissingTemplateTest : public ReportOutputTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingTemplateTest, NamesTheFileAndShowsNoPage)
{
    Report r;
    const QString file = ui::reportFile(QStringLiteral("nosuch.fr3"));
    r.load(file);
    // Both print calls must return false; the bool they take decides whether the print dialog is
    // wanted. For the preview the checks after the switch have to do.
    switch (GetParam().output) {
    case Output::Preview: ui::previewReport(r); break;
    case Output::Print: EXPECT_FALSE(ui::printReport(r, false)); break;
    case Output::PrintWithDialog: EXPECT_FALSE(ui::printReport(r, true)); break;
    }
    // Comparing the whole list also proves that load and the output together report the missing
    // file once, not twice.
    EXPECT_EQ(messages.notices, QStringList{QStringLiteral("找不到打印模板文件：") + QDir::toNativeSeparators(file)});
    // With PrintWithDialog this means the template is checked before the print dialog would open.
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Report, MissingTemplateTest, ::testing::Values(
    MissingCase{"preview", Output::Preview},
    MissingCase{"print", Output::Print},
    MissingCase{"print_with_dialog", Output::PrintWithDialog}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReportOutputTest, TemplateMadeInCodeNeedsNoFile)
{
    Report r;
    // The failed load comes first on purpose: setTemplate must replace its result, even with an
    // empty template. The empty notice list below shows that load alone says nothing.
    r.load(ui::reportFile(QStringLiteral("nosuch.fr3")));
    r.setTemplate({});
    ui::previewReport(r);
    EXPECT_TRUE(messages.notices.isEmpty());
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("reportPreview")});
}

// The preview's export starts where the lists' exports start, on the caption of the window the
// report was asked from, and tells where the file went.
TEST_F(ReportOutputTest, ExportFromThePreviewStartsInTheDocumentsFolderAndSaysWhereTheFileWent)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("POS 销售排行"));
    window.show();
    window.activateWindow();
    // The proposed file name is taken from the caption of the active window, so without activation
    // the checks below would fail for the wrong reason.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    Report r;
    r.setTemplate({});
    QString folder, name;
    // This handler runs twice, the second time inside the first. For the preview it calls
    // exportToFile, which opens the file chooser and so comes back here; the chooser is accepted,
    // the export finishes, and then the preview is closed by the Rejected result.
    dialogs.drive([&](QDialog& d) {
        if (auto* preview = dynamic_cast<platform::report::ReportPreview*>(&d)) {
            preview->exportToFile();
            return int(QDialog::Rejected);
        }
        // The cast to a reference throws if some third dialog turns up, so an unexpected one
        // cannot pass unnoticed.
        auto& chooser = dynamic_cast<QFileDialog&>(d);
        // Folder and name are read before the test changes anything, so they are what the program
        // proposed.
        folder = chooser.directory().absolutePath();
        name = QFileInfo(chooser.selectedFiles().value(0)).fileName();
        chooser.selectNameFilter(QStringLiteral("PDF (*.pdf)"));
        return int(QDialog::Accepted);
    });
    ui::previewReport(r);

    const QString proposed = QStringLiteral("POS 销售排行 ") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(folder, documentsFolder());
    // The proposal has no suffix; the .pdf of the file below follows from the name filter chosen
    // in the handler.
    EXPECT_EQ(name, proposed);
    const QString file = documentsFolder() + QLatin1Char('/') + proposed + QStringLiteral(".pdf");
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(messages.notices, QStringList{QStringLiteral("已导出到：") + QDir::toNativeSeparators(file)});
}

struct PrinterCase {
    const char* name;
    const char* printer; // empty: the default printer
};
TARV_PRINTS_AS_NAME(PrinterCase)

class NoPrinterTest : public ReportOutputTest, public ::testing::WithParamInterface<PrinterCase> {};

TEST_P(NoPrinterTest, SaysSoInsteadOfPrintingNothing)
{
    const QString printer = QString::fromUtf8(GetParam().printer);
    // An empty name stands for the default printer, so that case can be tested only on a machine
    // without one. The unknown name runs everywhere.
    if (printer.isEmpty() && !QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "this machine has a printer";
    Report r;
    // This template has to be found, or the missing file would be reported instead of the missing
    // printer.
    r.load(ui::reportFile(QStringLiteral("cgjh.fr3")));
    EXPECT_FALSE(ui::printReport(r, false, 1, printer));
    EXPECT_EQ(messages.notices, QStringList{QStringLiteral("没有打印：找不到可用的打印机！")});
}

INSTANTIATE_TEST_SUITE_P(Report, NoPrinterTest, ::testing::Values(
    PrinterCase{"none_installed", ""},
    PrinterCase{"unknown_name", "没有这台打印机"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
