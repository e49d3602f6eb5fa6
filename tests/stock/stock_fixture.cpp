/*
 * Prepares the registry of shell and stock forms on top of the document fixture, and captures what
 * a window prints by answering the preview and its file dialog.
 */
#include "tests/stock/stock_fixture.h"

#include "platform/report/preview.h"
#include "shell/desk.h"
#include "stock/stock.h"

#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

namespace tarv::test {

void StockFixture::SetUp()
{
    DocumentFixture::SetUp();
    addWarehouse(QStringLiteral("100002"), QStringLiteral("门店"));
    shell::registerShellForms();
    stock::registerStockForms();
    forms = std::make_unique<shell::FormRegistry>(*dm, s, nullptr);
}

void StockFixture::TearDown()
{
    // The registry was built on the base fixture's dm and s, so it goes before the base tears
    // down.
    forms.reset();
    DocumentFixture::TearDown();
}

QString StockFixture::printedHtml(const std::function<void()>& print)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("printed.html"));
    // Exporting from the preview opens the file chooser while the preview is still running, so
    // this handler is entered a second time.
    dialogs.drive([&](QDialog& d) {
        if (auto* preview = dynamic_cast<platform::report::ReportPreview*>(&d)) {
            preview->exportToFile();
            return int(QDialog::Rejected);
        }
        auto& chooser = dynamic_cast<QFileDialog&>(d);
        chooser.selectNameFilter(QStringLiteral("HTML (*.html)"));
        chooser.selectFile(file);
        return int(QDialog::Accepted);
    });
    print();
    QFile html(file);
    // An empty string means that no file was written.
    return html.open(QIODevice::ReadOnly) ? QString::fromUtf8(html.readAll()) : QString();
}

} // namespace tarv::test
