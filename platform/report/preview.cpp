/*
 * Shows a report one page at a time in a dialog, and prints it or writes it to a file from there.
 * Buttons and keys end in the same few methods: paging and zooming clamp and store the new value,
 * then redraw through render(), which asks the report for a picture of the current page. Printing
 * and exporting first ask the user through runDialog(), and go on only when the dialog was
 * accepted. The dialog runner and the export hooks are shared by the whole process, while page and
 * zoom belong to the single preview.
 */
#include "platform/report/preview.h"

#include "platform/report/report.h"

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <stdexcept>

namespace tarv::platform::report {

namespace {

// Held in a function-local static, so it is constructed on first use whatever the order in which
// other globals start. It stays empty until setDialogRunner() fills it.
DialogRunner& runner()
{
    static DialogRunner r;
    return r;
}

ExportHooks& exportHooks()
{
    static ExportHooks h;
    return h;
}

// Without focus a button leaves the keyboard to the dialog: the arrow keys reach keyPressEvent()
// instead of moving the focus from button to button.
QPushButton* button(const char* name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

void setDialogRunner(DialogRunner r)
{
    runner() = std::move(r);
}

void setExportHooks(ExportHooks hooks)
{
    exportHooks() = std::move(hooks);
}

// Both ways give back a dialog result code, which the callers compare with QDialog::Accepted; a
// runner must return the same codes.
int runDialog(QDialog& dialog)
{
    return runner() ? runner()(dialog) : dialog.exec();
}

// The report is held by reference and must outlive the dialog. Template and data should be set
// before, since the constructor ends by drawing the first page.
ReportPreview::ReportPreview(Report& report, QWidget* parent)
    : QDialog(parent), report_(report)
{
    // Read now, before the preview is shown and becomes the active window itself. The parent may
    // be a widget deep inside a window, hence window().
    if (const QWidget* opener = parent ? parent->window() : QApplication::activeWindow()) openedFrom_ = opener->windowTitle();
    setObjectName(QStringLiteral("reportPreview"));
    setWindowTitle(QStringLiteral("报表预览"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    auto* bar = new QHBoxLayout;
    QPushButton* first = button("btnFirst", QStringLiteral("首页(Home)"), this);
    QPushButton* prev = button("btnPrior", QStringLiteral("上页(PgUp)"), this);
    QPushButton* next = button("btnNext", QStringLiteral("下页(PgDn)"), this);
    QPushButton* last = button("btnLast", QStringLiteral("末页(End)"), this);
    QPushButton* zoomIn = button("btnZoomIn", QStringLiteral("放大(+)"), this);
    QPushButton* zoomOut = button("btnZoomOut", QStringLiteral("缩小(-)"), this);
    QPushButton* print = button("btnPrint", QStringLiteral("打印(Ctrl+P)"), this);
    QPushButton* exportButton = button("btnExport", QStringLiteral("导出"), this);
    QPushButton* close = button("btnClose", QStringLiteral("关闭(Esc)"), this);
    pageLabel_ = new QLabel(this);
    for (QWidget* w : std::initializer_list<QWidget*>{first, prev, next, last, pageLabel_, zoomIn, zoomOut, print, exportButton})
        bar->addWidget(w);
    bar->addStretch();
    bar->addWidget(close);
    // Made without a parent because setWidget() hands it to the scroll area, which then owns it.
    pageView_ = new QLabel;
    pageView_->setAlignment(Qt::AlignCenter);
    scroll_ = new QScrollArea(this);
    scroll_->setWidget(pageView_);
    // The label fills the view when the page is smaller, so its centred alignment takes effect; a
    // larger page makes the area scroll.
    scroll_->setWidgetResizable(true);
    scroll_->setAlignment(Qt::AlignCenter);
    scroll_->setBackgroundRole(QPalette::Dark);
    // The page keys belong to the preview, not to the scroll area.
    scroll_->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(scroll_, 1);
    // A page and every button caption whole, within the screen of a small laptop.
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect(0, 0, 1366, 768);
    // On a 1366 x 768 screen this gives 1200 x 728.
    resize(std::min(1200, screen.width()), std::min(760, screen.height() - 40));

    connect(first, &QPushButton::clicked, this, [this] { showPage(0); });
    // The neighbouring page is asked for without a check; showPage() keeps it in range.
    connect(prev, &QPushButton::clicked, this, [this] { showPage(page_ - 1); });
    connect(next, &QPushButton::clicked, this, [this] { showPage(page_ + 1); });
    connect(last, &QPushButton::clicked, this, [this] { showPage(report_.pageCount() - 1); });
    connect(zoomIn, &QPushButton::clicked, this, [this] { setZoom(zoom_ * 1.25); });
    connect(zoomOut, &QPushButton::clicked, this, [this] { setZoom(zoom_ / 1.25); });
    connect(print, &QPushButton::clicked, this, &ReportPreview::printWithDialog);
    connect(exportButton, &QPushButton::clicked, this, &ReportPreview::exportToFile);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    render();
}

// A page past either end becomes the nearest one. The inner max keeps the upper bound at 0 even
// for a count of 0, as clamp needs bounds in order.
void ReportPreview::showPage(int page)
{
    page_ = std::clamp(page, 0, std::max(0, report_.pageCount() - 1));
    render();
}

// Steps of 1.25 may end on a limit: from about 3.81 zooming in stops at 4, and zooming out from
// there gives 3.2, not 3.81 again.
void ReportPreview::setZoom(double zoom)
{
    zoom_ = std::clamp(zoom, 0.25, 4.0);
    render();
}

// Only the page on screen is drawn: the first page of a long document shows at once.
void ReportPreview::render()
{
    const int pages = report_.pageCount();
    // page_ counts from 0, the label from 1.
    pageLabel_->setText(QStringLiteral("第 %1 / %2 页").arg(page_ + 1).arg(pages));
    pageView_->setPixmap(QPixmap::fromImage(report_.pageImage(page_, 96 * zoom_ * devicePixelRatioF())));
}

void ReportPreview::printWithDialog()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("printDialog"));
    if (runDialog(dialog) != QDialog::Accepted) return;
    report_.print(printer, printer.copyCount());
}

void ReportPreview::exportToFile()
{
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("exportDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({QStringLiteral("PDF (*.pdf)"), QStringLiteral("PNG (*.png)"), QStringLiteral("HTML (*.html)"),
                           QStringLiteral("Excel (*.xlsx)")});
    // The suffix comes with the chosen filter.
    if (exportHooks().propose) exportHooks().propose(dialog, openedFrom_);
    if (runDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    QString file = dialog.selectedFiles().constFirst();
    const QString filter = dialog.selectedNameFilter();
    // Cuts the suffix out of the filter: "PDF (*.pdf)" leaves "pdf)" after the "*.", then "pdf"
    // without the bracket. This relies on a single pattern per filter.
    const QString suffix = filter.mid(filter.indexOf(QLatin1String("*.")) + 2).chopped(1);
    // "bill" becomes "bill.pdf" and "bill.PDF" stays, but "bill.png" under the PDF filter becomes
    // "bill.png.pdf".
    if (!file.endsWith(QLatin1Char('.') + suffix, Qt::CaseInsensitive)) file += QLatin1Char('.') + suffix;
    bool written = true;
    if (suffix == QLatin1String("png")) {
        // The name ends in ".png" by now, so four characters come off: "bill.png" turns into
        // "bill-%1.png", and exportPng() puts the page number, from 1, in place of the mark.
        written = report_.exportPng(file.chopped(4) + QStringLiteral("-%1.png"));
        file = file.chopped(4) + QStringLiteral("-1.png"); // the first page's
    } else if (suffix == QLatin1String("html")) written = report_.exportHtml(file);
    else if (suffix == QLatin1String("xlsx")) {
        // The sheet takes its rows from the dataset of the data band.
        const Band* master = report_.layout().band(Band::Kind::MasterData);
        report_.exportXlsx(master ? master->dataset : QString(), file);
    } else written = report_.exportPdf(file);
    if (written && exportHooks().done) exportHooks().done(file);
}

// Paging and zooming return here once handled; what is left goes to QDialog, which closes on Esc.
void ReportPreview::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_PageDown: showPage(page_ + 1); return;
    case Qt::Key_PageUp: showPage(page_ - 1); return;
    case Qt::Key_Home: showPage(0); return;
    case Qt::Key_End: showPage(report_.pageCount() - 1); return;
    case Qt::Key_Plus:
    // The equals key counts as plus, since on many keyboards plus is the same key with Shift.
    case Qt::Key_Equal: setZoom(zoom_ * 1.25); return;
    case Qt::Key_Minus: setZoom(zoom_ / 1.25); return;
    case Qt::Key_Down: scroll_->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd); return;
    case Qt::Key_Up: scroll_->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub); return;
    case Qt::Key_Right: scroll_->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd); return;
    case Qt::Key_Left: scroll_->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub); return;
    case Qt::Key_P:
        // P without Ctrl falls through to the base class.
        if (event->modifiers() & Qt::ControlModifier) {
            printWithDialog();
            return;
        }
        break;
    default: break;
    }
    QDialog::keyPressEvent(event);
}

} // namespace tarv::platform::report
