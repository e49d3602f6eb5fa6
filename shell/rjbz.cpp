/*
 * Shows the help window and the small about box that opens from it. Each activation of the help
 * window loads readme.htm from the program folder again and asks the form registry which optional
 * buttons may show. The buttons then open other forms through that registry or pass the maker's
 * page to the desktop. The about box sets its link and position on activation and closes when its
 * coloured label is clicked.
 */
#include "shell/rjbz.h"

#include "foundation/product.h"
#include "ui/formactions.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace tarv::shell {

namespace product = foundation::product;

namespace {

// The control strings repeat the object names that the constructor gives the buttons, so a renamed
// button has to change in both places.
const std::vector<ui::FormAction<TF_Rjbz>> rjbzActions = {
    {.control = "btn_Jszc", .run = &TF_Rjbz::btn_JszcClick},
    {.control = "btn_Mryt", .run = &TF_Rjbz::btn_MrytClick},
    {.control = "btn_About", .run = &TF_Rjbz::btn_AboutClick},
    {.control = "btn_Sjtx", .run = &TF_Rjbz::btn_SjtxClick},
    {.control = "btn_Exit1", .keys = {Qt::Key_Escape}, .run = &TF_Rjbz::btn_Exit1Click},
};

// Auto-default is switched off because Qt turns it on for push buttons inside a dialog, where
// Enter would then press one of them. The caption is read as UTF-8, the name as Latin-1, so names
// must stay plain ASCII.
QPushButton* barButton(const char* name, const char* caption, QWidget* parent)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

// The folder and the registry are held by reference and must outlive this window.
TF_Rjbz::TF_Rjbz(const FormContext& c) : ui::FormDialog(c.parent), folder_(c.dm.folder()), forms_(c.forms)
{
    setObjectName(QStringLiteral("TF_Rjbz"));
    setWindowTitle(QStringLiteral("软件帮助"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    btn_Jszc = barButton("btn_Jszc", "技术支持", this);
    // Support is the maker's web site: without one there is nowhere to go.
    btn_Jszc->setVisible(*product::makerHomePage != '\0');
    btn_Mryt = barButton("btn_Mryt", "每日一贴", this);
    btn_About = barButton("btn_About", "关于软件", this);
    btn_Sjtx = barButton("btn_Sjtx", "事件提醒", this);
    btn_Exit1 = barButton("btn_Exit1", "退出", this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    Web1 = new QTextBrowser(PageControl1);
    Web1->setObjectName(QStringLiteral("Web1"));
    Web1->setOpenExternalLinks(true);
    Web2 = new QTextBrowser(PageControl1);
    Web2->setObjectName(QStringLiteral("Web2"));
    PageControl1->addTab(Web1, QStringLiteral("在线帮助"));
    PageControl1->addTab(Web2, QStringLiteral("软件帮助"));
    // Hiding a tab keeps its index, so 0 still means the local help page and 1 the hidden one.
    PageControl1->setTabVisible(1, false);

    auto* bar = new QHBoxLayout;
    for (QPushButton* b : {btn_Jszc, btn_Mryt, btn_About, btn_Sjtx, btn_Exit1}) bar->addWidget(b);
    bar->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(PageControl1, 1);
    resize(900, 640);
    new ui::FormActions(*this, rjbzActions);
}

void TF_Rjbz::FormActivate()
{
    PageControl1->setCurrentIndex(0);
    PageControl1->setTabVisible(1, false);
    // The reminders come with their own form; until it is there the hub has no button for them.
    btn_Sjtx->setVisible(FormRegistry::isRegistered(QStringLiteral("TF_Sjtx")));
    // Asked at each activation, so a form registered after this window was built still gets its
    // button.
    btn_Mryt->setVisible(FormRegistry::isRegistered(QStringLiteral("TF_Mryt")));
    const QString page = folder_.file(QStringLiteral("readme.htm"));
    if (QFileInfo(page).isFile()) {
        Web1->clear();
        Web1->setSource(QUrl::fromLocalFile(page));
        // On a later activation the address is the same as before, and setSource alone would not
        // read the file again. The reload forces it, so the emptied browser is refilled and an
        // edited page shows its new text.
        Web1->reload();
    } else {
        // The path is escaped so that a folder name with & or < appears as written.
        Web1->setHtml(QStringLiteral("<h3>无法显示此页</h3><p>找不到帮助文件：%1</p>").arg(page.toHtmlEscaped()));
    }
    Web1->setFocus();
}

void TF_Rjbz::btn_JszcClick()
{
    // The method is public and can be called while its button is hidden, so it tests the address
    // itself.
    if (*product::makerHomePage == '\0') return;
    QDesktopServices::openUrl(QUrl(QString::fromUtf8(product::makerHomePage)));
}

void TF_Rjbz::btn_MrytClick()
{
    forms_.exec(QStringLiteral("TF_Mryt"));
}

void TF_Rjbz::btn_SjtxClick()
{
    if (FormRegistry::isRegistered(QStringLiteral("TF_Sjtx"))) forms_.exec(QStringLiteral("TF_Sjtx"));
}

void TF_Rjbz::btn_AboutClick()
{
    forms_.exec(QStringLiteral("TF_About"));
}

void TF_Rjbz::btn_Exit1Click()
{
    accept();
}

// ---- the about box ------------------------------------------------------------------------

TF_About::TF_About(const FormContext& c) : ui::FormDialog(c.parent)
{
    setObjectName(QStringLiteral("TF_About"));
    setWindowTitle(QStringLiteral("关于软件"));
    // This replaces the whole set of window flags, which leaves the box without a title bar or
    // close button.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    Image1 = new QLabel(frame);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setMinimumSize(420, 220);
    Image1->setStyleSheet(QStringLiteral(
        "QLabel { color: white; font-size: 22px; font-weight: bold;"
        " background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #1f5fa8, stop:1 #4aa3df); }"));
    Image1->setText(QString::fromUtf8(product::brandName) + QString::fromUtf8(product::productTitle) + QStringLiteral("管理系统\n") +
                    QString::fromUtf8(product::versionLabel));
    // A QLabel has no click signal, so its mouse events are watched through eventFilter.
    Image1->installEventFilter(this);
    homeUrl = new QLabel(frame);
    homeUrl->setObjectName(QStringLiteral("homeUrl"));
    homeUrl->setOpenExternalLinks(true);
    homeUrl->setAlignment(Qt::AlignCenter);
    auto* inner = new QVBoxLayout(frame);
    inner->addWidget(Image1, 1);
    inner->addWidget(homeUrl);
    (new QVBoxLayout(this))->addWidget(frame);
}

void TF_About::FormActivate()
{
    const QString page = QString::fromUtf8(product::makerHomePage);
    // One arg call fills both %1 places, the link target and the visible text.
    homeUrl->setText(page.isEmpty() ? QString() : QStringLiteral("<a href=\"%1\">%1</a>").arg(page.toHtmlEscaped()));
    homeUrl->setVisible(!page.isEmpty());
    // Centres the box on the window that holds the parent. With that window at 100,100 and
    // 1000x800 in size, its centre is 599,499; a box of 440x300 has its own centre at 219,149 and
    // moves to 380,350.
    if (parentWidget()) move(parentWidget()->window()->geometry().center() - rect().center());
}

bool TF_About::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Image1 && event->type() == QEvent::MouseButtonRelease) {
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tarv::shell
