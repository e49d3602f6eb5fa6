/*
 * Builds the main window from the menu tables and carries the session from the first login to the
 * exit. Each button, menu item and picture is stored beside a pointer to its table row, and later
 * passes walk these pairs to show, enable and place the controls. FormShow runs the login and then
 * FormActivate, which reloads the settings and refreshes what depends on them. openEntry, openForm
 * and btn_HbglClick call FormActivate again once their form has closed. Every way out goes through
 * closeEvent, which asks through FormClose before it ends the event loop.
 */
#include "shell/mainform.h"

#include "foundation/db/dbo.h"
#include "foundation/posting/batches.h"
#include "foundation/product.h"
#include "foundation/services/oplog.h"
#include "foundation/services/settings.h"
#include "shell/backup.h"
#include "shell/login.h"
#include "shell/pictures.h"
#include "shell/skin.h"
#include "ui/application.h"
#include "ui/formactions.h"
#include "ui/messages.h"
#include "ui/modal.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <map>

namespace tarv::shell {

using namespace foundation;

namespace {

QString brand()
{
    return QString::fromUtf8(product::brandName);
}

QString homePage()
{
    return QString::fromUtf8(product::makerHomePage);
}

// One colour for each panel, shared by its switch, its tiles and the tint of its picture. Values
// without a case of their own, such as the top bar, take the default.
QColor panelColour(Panel p)
{
    switch (p) {
    case Panel::Purchasing: return QColor(0x2e, 0x86, 0xde);
    case Panel::Sales: return QColor(0xe6, 0x7e, 0x22);
    case Panel::Stock: return QColor(0x27, 0xae, 0x60);
    case Panel::Receivables: return QColor(0x8e, 0x44, 0xad);
    case Panel::Statistics: return QColor(0xc0, 0x39, 0x2b);
    case Panel::Daily: return QColor(0x16, 0xa0, 0x85);
    case Panel::Other: return QColor(0x5d, 0x6d, 0x7e);
    default: return QColor(0x34, 0x49, 0x5e);
    }
}

// The x and y of a menu entry are pixels inside this area. A tile of 92 by 100 fits whole up to x
// = 528 and y = 370; beyond that the area's edge cuts it off.
constexpr QSize centreSize(620, 470);
constexpr QSize tileSize(92, 100);

// The window's background: the "bg" tile repeated from the top-left corner over the palette's
// colour, so that it suits every skin.
class TiledBackground : public QWidget {
public:
    explicit TiledBackground(QWidget* parent)
        : QWidget(parent), bg_(40, 40)
    {
        // A new pixmap holds undefined pixels, so it is cleared before drawing. The line runs from
        // the bottom-left to the top-right corner and meets the line of the diagonally next tile,
        // which gives unbroken diagonals across the window.
        bg_.fill(Qt::transparent);
        QPainter p(&bg_);
        p.setPen(QColor(128, 128, 128, 28));
        p.drawLine(0, 39, 39, 0);
        p.drawPoint(20, 20);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        // Starts a tile wherever one still begins inside the window. A width of 100 gives tiles at
        // 0, 40 and 80, and the last is clipped at the edge.
        for (int y = 0; y < height(); y += bg_.height())
            for (int x = 0; x < width(); x += bg_.width()) p.drawPixmap(x, y, bg_);
    }

private:
    QPixmap bg_;
};

QPixmap pictureFor(Panel p)
{
    QPixmap pixmap(centreSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor tint = panelColour(p);
    tint.setAlpha(22);
    // The brush takes a copy of the colour, so raising the alpha afterwards from 22 to 70
    // strengthens only the dashed outline and leaves the fill faint.
    painter.setBrush(tint);
    tint.setAlpha(70);
    painter.setPen(QPen(tint, 1.5, Qt::DashLine));
    // The inset of 2 pixels on each side, a rectangle of 616 by 466, leaves room for the pen,
    // which draws half its width outside the shape.
    painter.drawRoundedRect(QRectF(QPointF(2, 2), QSizeF(centreSize) - QSizeF(4, 4)), 18, 18);
    return pixmap;
}

// FormKeyDown and the help pane; the menu's buttons go by the menu table.
const std::vector<ui::FormAction<TF_MainForm>> mainFormActions = {
    {.keys = {Qt::Key_F2}, .run = &TF_MainForm::lockScreen},
    {.keys = {Qt::Key_F1}, .run = &TF_MainForm::openReadme},
    {.keys = {Qt::Key_Escape}, .run = &TF_MainForm::btn_TcxtClick},
    {.control = "RzStatusPane_Help", .run = &TF_MainForm::RzStatusPane_HelpClick},
};

} // namespace

TF_MainForm::TF_MainForm(TF_DataModule& dm, Session& s, QWidget* parent)
    : QMainWindow(parent), dm_(dm), db_(dm.ADOConn), s_(s), forms_(dm, s, this)
{
    setObjectName(QStringLiteral("TF_MainForm"));
    auto* central = new TiledBackground(this);
    central->setObjectName(QStringLiteral("mainBackground"));
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(buildLeftColumn());
    auto* panels = new QVBoxLayout;
    for (const PanelSwitch& which : panelSwitches()) {
        QWidget* panel = buildPanel(which);
        // All the panels share one layout, so only one may be visible at a time. menuBtnClick
        // keeps to this rule afterwards.
        panel->setVisible(which.panel == Panel::Purchasing);
        panels->addWidget(panel);
    }
    body->addLayout(panels, 1);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildTopBar());
    layout->addLayout(body, 1);
    setCentralWidget(central);
    buildStatusBar();

    // The timers are only made here. FormShow starts Timer1, and applyTimerSettings starts the
    // other two. Timer1 and Timeremail fire once per start, while TimerBackUp repeats at its
    // interval.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    TimerBackUp = new QTimer(this);
    TimerBackUp->setObjectName(QStringLiteral("TimerBackUp"));
    Timeremail = new QTimer(this);
    Timeremail->setObjectName(QStringLiteral("Timeremail"));
    Timeremail->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    connect(TimerBackUp, &QTimer::timeout, this, [this] { TimerBackUpTimer(); });
    connect(Timeremail, &QTimer::timeout, this, [this] { TimeremailTimer(); });

    new ui::FormActions(*this, mainFormActions);
    // A skin changed by the chooser's preview recolours the links at once.
    for (QLabel* link : {homeUrl, homeUrl_Left}) link->installEventFilter(this);
}

bool TF_MainForm::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees the event before the label does, when the label's palette may still be the
    // old one. The queued call reads the colour after the label has handled the change. The event
    // itself is passed on, not swallowed.
    if ((watched == homeUrl || watched == homeUrl_Left) && event->type() == QEvent::StyleChange)
        QMetaObject::invokeMethod(this, [this] { showLinks(); }, Qt::QueuedConnection);
    return QMainWindow::eventFilter(watched, event);
}

void TF_MainForm::showLinks()
{
    // Slogan and address are escaped below because the labels show them as rich text, where a
    // character such as & or < would be read as markup.
    const QString slogan = QStringLiteral("管理软件  ") + brand() + QStringLiteral("是专家");
    for (QLabel* label : {homeUrl, homeUrl_Left}) {
        // In the label's own colour, which the skin chose to read well on its background.
        label->ensurePolished();
        const QString colour = label->palette().color(label->foregroundRole()).name();
        // Without a home page the slogan stays, as text that leads nowhere.
        if (homePage().isEmpty())
            label->setText(QStringLiteral("<span style=\"color:%1\">%2</span>").arg(colour, slogan.toHtmlEscaped()));
        else
            label->setText(QStringLiteral("<a href=\"%1\" style=\"color:%2\">%3</a>")
                               .arg(homePage().toHtmlEscaped(), colour, slogan.toHtmlEscaped()));
    }
}

TF_MainForm::~TF_MainForm() = default;

QWidget* TF_MainForm::buildTopBar()
{
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("topBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 4, 12, 4);
    for (const MenuEntry& e : menuEntries())
        if (e.panel == Panel::TopBar) addEntryControl(e, nullptr, nullptr, row);
    row->addStretch();
    homeUrl = new QLabel(bar);
    homeUrl->setObjectName(QStringLiteral("homeUrl"));
    homeUrl->setOpenExternalLinks(true);
    row->addWidget(homeUrl);
    return bar;
}

QWidget* TF_MainForm::buildLeftColumn()
{
    auto* column = new QFrame(this);
    column->setObjectName(QStringLiteral("leftColumn"));
    column->setFixedWidth(150);
    auto* list = new QVBoxLayout(column);
    list->setContentsMargins(8, 12, 8, 8);
    list->setSpacing(6);
    for (const PanelSwitch& which : panelSwitches()) {
        auto* b = new QToolButton(column);
        b->setObjectName(QString::fromLatin1(which.control));
        const QString caption = QString::fromUtf8(which.caption);
        b->setText(caption);
        // The picture uses the caption's first character, so a caption in the table must not be
        // empty. The same holds for the entries in addEntryControl.
        b->setIcon(QIcon(tilePicture(32, caption.at(0), panelColour(which.panel))));
        b->setIconSize(QSize(28, 28));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setCheckable(true);
        // Buttons with the same parent form one exclusive group, so checking one switch releases
        // the one checked before it.
        b->setAutoExclusive(true);
        b->setAutoRaise(true);
        b->setMinimumHeight(44);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        const Panel p = which.panel;
        connect(b, &QToolButton::clicked, this, [this, p] { menuBtnClick(p); });
        list->addWidget(b);
    }
    list->addStretch();
    homeUrl_Left = new QLabel(column);
    homeUrl_Left->setObjectName(QStringLiteral("homeUrl_Left"));
    homeUrl_Left->setOpenExternalLinks(true);
    homeUrl_Left->setWordWrap(true);
    list->addWidget(homeUrl_Left);
    return column;
}

QWidget* TF_MainForm::buildPanel(const PanelSwitch& which)
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QString::fromLatin1(which.panelName));
    // Stored under the enum's value, the index by which panel() finds it again. menuBtnClick uses
    // the result without a null check, so it may only be given a panel that has a row in
    // panelSwitches().
    panels_[static_cast<size_t>(which.panel)] = panel;

    auto* centre = new QWidget(panel);
    centre->setFixedSize(centreSize);
    // The pictures are made before the tiles. Later siblings lie on top, so the tiles stay visible
    // and can be clicked.
    for (const PanelPicture& picture : panelPictures()) {
        if (picture.panel != which.panel) continue;
        auto* image = new QLabel(centre);
        image->setObjectName(QString::fromLatin1(picture.control));
        image->setGeometry(QRect(QPoint(0, 0), centreSize));
        image->setPixmap(pictureFor(which.panel));
        pictures_.emplace_back(&picture, image);
    }
    auto* strip = new QFrame(panel);
    strip->setObjectName(QString::fromLatin1(which.panelName) + QStringLiteral("_Right"));
    auto* stripList = new QVBoxLayout(strip);
    stripList->setContentsMargins(8, 8, 8, 8);
    for (const MenuEntry& e : menuEntries())
        if (e.panel == which.panel) addEntryControl(e, centre, stripList, nullptr);
    stripList->addStretch();

    auto* row = new QHBoxLayout(panel);
    row->addStretch();
    row->addWidget(centre, 0, Qt::AlignVCenter);
    row->addStretch();
    row->addWidget(strip);
    // The till reports have no panel of their own. Their entries become the items of a popup menu
    // that is built along with the statistics panel and opened by openEntry.
    if (which.panel == Panel::Statistics) {
        PopupMenu_Pos = new QMenu(this);
        PopupMenu_Pos->setObjectName(QStringLiteral("PopupMenu_Pos"));
        for (const MenuEntry& e : menuEntries()) {
            if (e.panel != Panel::TillReports) continue;
            QAction* item = PopupMenu_Pos->addAction(QString::fromUtf8(e.caption));
            item->setObjectName(QString::fromLatin1(e.control));
            connect(item, &QAction::triggered, this, [this, &e] { openEntry(e); });
            actions_.emplace_back(&e, item);
        }
    }
    return panel;
}

// The place is chosen in this order: a given topBar takes the button; otherwise x of 0 or more
// puts a tile at (x, y) on centre; otherwise the button goes into the strip. A caller must pass
// the parent or layout its entries need, as the others may be null. Bar and strip buttons start
// without their final parent, and the layout takes them over.
void TF_MainForm::addEntryControl(const MenuEntry& e, QWidget* centre, QLayout* strip, QLayout* topBar)
{
    const QString caption = QString::fromUtf8(e.caption);
    auto* b = new QToolButton(e.x >= 0 ? centre : this);
    b->setObjectName(QString::fromLatin1(e.control));
    b->setText(caption);
    b->setAutoRaise(true);
    if (topBar) {
        b->setIcon(QIcon(tilePicture(24, caption.at(0), panelColour(Panel::TopBar))));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        topBar->addWidget(b);
    } else if (e.x >= 0) {
        b->setProperty("tile", true);
        b->setIcon(QIcon(tilePicture(52, caption.at(0), panelColour(e.panel))));
        b->setIconSize(QSize(52, 52));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setFixedSize(tileSize);
        b->move(e.x, e.y);
    } else {
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setMinimumWidth(110);
        b->setMinimumHeight(34);
        strip->addWidget(b);
    }
    // The handler and buttons_ both keep the address of the table row, so the row must live as
    // long as the window. Passing a temporary copy of an entry would leave them dangling.
    connect(b, &QToolButton::clicked, this, [this, &e] { openEntry(e); });
    buttons_.emplace_back(&e, b);
}

void TF_MainForm::buildStatusBar()
{
    auto pane = [this](const char* name) {
        auto* label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(name));
        label->setContentsMargins(6, 0, 6, 0);
        return label;
    };
    RzStatusPane_Rj = pane("RzStatusPane_Rj");
    RzStatusPane_Admin = pane("RzStatusPane_Admin");
    RzStatusPane_Clock = pane("RzStatusPane_Clock");
    RzStatusPane_Btns = pane("RzStatusPane_Btns");
    RzStatusPane_Btns->setText(QStringLiteral("按F2键锁定屏幕"));
    RzStatusPane_Help = new QToolButton(this);
    RzStatusPane_Help->setObjectName(QStringLiteral("RzStatusPane_Help"));
    RzStatusPane_Help->setAutoRaise(true);
    // Only an address makes the pane something to click.
    RzStatusPane_Help->setAttribute(Qt::WA_TransparentForMouseEvents, homePage().isEmpty());
    statusBar()->addWidget(RzStatusPane_Rj);
    statusBar()->addWidget(RzStatusPane_Admin);
    statusBar()->addWidget(RzStatusPane_Clock);
    statusBar()->addWidget(RzStatusPane_Btns);
    statusBar()->addWidget(RzStatusPane_Help, 1);

    auto* clock = new QTimer(this);
    const auto tick = [this] {
        RzStatusPane_Clock->setText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    };
    connect(clock, &QTimer::timeout, this, tick);
    // Called once by hand, because the timer's first tick comes a second later and the pane would
    // be empty until then.
    tick();
    clock->start(1000);
}

QWidget* TF_MainForm::panel(Panel p) const
{
    return panels_[static_cast<size_t>(p)];
}

// Returns false when the start-up login closed without a login. At that point neither Timer1 nor
// the maximised window has been started from here, so the caller can end the program at once.
bool TF_MainForm::FormShow()
{
    setWindowTitle(brand() + QStringLiteral("超市Tarvane管理系统 ") + QString::fromUtf8(product::versionLabel));
    const QString slogan = QStringLiteral("管理软件  ") + brand() + QStringLiteral("是专家");
    homeUrl->setText(slogan);
    homeUrl_Left->setText(slogan);

    try {
        const QString skin = firstSkin(db_);
        // Chosen before the login opens. An error here is reported and does not keep the login
        // from opening.
        if (auto* f = forms_.form<TF_Skin>(QStringLiteral("TF_Skin"))) f->ChangeSkin(skin);
    } catch (const std::exception& e) {
        ui::reportCaught(e);
    }

    {
        // The start-up login is made for this one showing; a change of operator keeps its own.
        TF_Login login(FormContext{dm_, db_, s_, forms_, nullptr});
        ui::execModal(login);
        if (login.endsProgram()) return false;
    }

    showOperator();
    // The reminder queries and their modal forms are left to the timer, so FormShow can go on to
    // show and fill the window without waiting for them to close.
    Timer1->start(200);
    ui::showMaximizedOnScreen(*this);
    // Not inside an event here, so the application-wide handler is called directly.
    try {
        FormActivate();
    } catch (const std::exception& e) {
        ui::reportCaught(e);
    }
    return true;
}

void TF_MainForm::showOperator()
{
    RzStatusPane_Admin->setText(QStringLiteral("操作员：") + s_.operatorName);
    RzStatusPane_Rj->setText(QStringLiteral("当前帐套:") + s_.productTitle);
}

void TF_MainForm::FormActivate()
{
    // The settings first, so the panel shows what a settings form just saved.
    loadSystemParameters(db_, s_);
    // Choosing the same panel again is not idle: it tests the shown conditions of its buttons and
    // pictures against the settings just loaded.
    menuBtnClick(shownPanel_);
    setBtnPosition();

    showLinks();
    const QString address = homePage().isEmpty() ? QString() : QStringLiteral("  ") + homePage();
    RzStatusPane_Help->setText(QStringLiteral("按F1键查看帮助文档") + address + QStringLiteral("        专注完美 近乎苛求"));

    // The values passed to and from the last form end with it. Left in place, they would still be
    // there when the next form opens.
    s_.formHandOver.clear();
    s_.formReturnedDocNo.clear();
    {
        // This runs at each activation, not only at the start, so a program left open past the end
        // of a month asks for the new month's rows when the next form closes.
        Transaction t(db_);
        ensureMonthlyStockRows(db_, QDate::currentDate().toString(QStringLiteral("yyyy-MM")));
        t.commit();
    }

    const QString shortName = getScalar(db_, QStringLiteral("SELECT c_jc FROM qvd_company"));
    setWindowTitle(brand() + QStringLiteral("超市Tarvane管理系统 [") + shortName + QStringLiteral("] ") +
                   QString::fromUtf8(product::versionLabel));

    applyTimerSettings();

    enableRegisteredEntries();
    if (!isVisible()) ui::showMaximizedOnScreen(*this);
}

void TF_MainForm::applyTimerSettings()
{
    if (s_.autoBackupEnabled == QLatin1String("1") && s_.autoBackupHours > 0) {
        // Multiplied in 64 bits and capped, because QTimer takes an int of milliseconds. 24 hours
        // give 86400000; 596 hours still fit with 2145600000, while 597 would give 2149200000 and
        // are cut to INT_MAX, 2147483647.
        const int interval = static_cast<int>(std::min<qint64>(qint64(s_.autoBackupHours) * 3600000, INT_MAX));
        // Starting a running timer again would put its first tick off.
        if (!TimerBackUp->isActive() || TimerBackUp->interval() != interval) TimerBackUp->start(interval);
    } else {
        TimerBackUp->stop();
    }
    // The delay is two minutes. FormActivate comes here after each form, so a running timer is
    // left alone and its time is not put off. Once emailTimerFired_ is set, the timer is not
    // started again.
    if (s_.emailReportDue == QLatin1String("1") && !emailTimerFired_ && !Timeremail->isActive()) Timeremail->start(120000);
    // A report switched off must not go out two minutes later.
    else if (s_.emailReportDue != QLatin1String("1")) Timeremail->stop();
}

void TF_MainForm::enableRegisteredEntries()
{
    // A button whose form a later part of the program brings stays greyed until it is there.
    const auto available = [](const MenuEntry& e) {
        // Judged by the entry that openingOf returns, the same one openEntry opens, so a button is
        // enabled for the form it really leads to. Entries with another action need no form and
        // stay enabled.
        const MenuEntry& o = openingOf(e);
        return o.action != MenuAction::OpenForm || FormRegistry::isRegistered(QString::fromLatin1(o.form));
    };
    for (const auto& [entry, button] : buttons_) button->setEnabled(available(*entry));
    for (const auto& [entry, item] : actions_) item->setEnabled(available(*entry));
}

void TF_MainForm::menuBtnClick(Panel p)
{
    // Remembered so that FormActivate returns to this panel after a form has closed.
    shownPanel_ = p;
    // Only entries with a shown condition are touched; the others keep their visibility. Pictures
    // differ: one without a condition is made visible each time.
    for (const auto& [entry, button] : buttons_)
        if (entry->panel == p && entry->shown) button->setVisible(entry->shown(s_));
    for (const auto& [picture, image] : pictures_)
        if (picture->panel == p) image->setVisible(!picture->shown || picture->shown(s_));
    // The others go first: two panels shown at once, even for a moment, would stretch the window.
    for (const PanelSwitch& which : panelSwitches())
        if (which.panel != p) panel(which.panel)->hide();
    panel(p)->show();
    for (const PanelSwitch& which : panelSwitches())
        if (which.panel == p)
            if (auto* b = findChild<QToolButton*>(QString::fromLatin1(which.control))) b->setChecked(true);
}

// The buttons stand where the menu table puts them; Qt scales them with the screen.
void TF_MainForm::setBtnPosition()
{
    // Grouped by parent, which for a tile is its panel's centre area, so the tab order is set
    // within one panel and does not run across to another.
    std::map<QWidget*, std::vector<QWidget*>> tiles; // per panel
    for (const auto& [entry, button] : buttons_) {
        // A negative x marks a button that a layout places; moving it here would work against that
        // layout.
        if (entry->x < 0) continue;
        button->move(entry->x, entry->y);
        tiles[button->parentWidget()].push_back(button);
    }
    // Tab walks a panel's tiles row by row as they stand, not in the order the table makes them.
    for (auto& [panel, buttons] : tiles) {
        // Compares y first and then x. Tiles at (200, 10), (10, 120) and (10, 10) are walked as
        // (10, 10), (200, 10), (10, 120). Only an equal y makes a row: a tile at (10, 12) comes
        // after one at (200, 10).
        std::stable_sort(buttons.begin(), buttons.end(), [](const QWidget* a, const QWidget* b) {
            return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
        });
        // Each step links a tile to the one before it, so the loop starts at 1 and a panel with a
        // single tile needs no link.
        for (std::size_t i = 1; i < buttons.size(); ++i) setTabOrder(buttons[i - 1], buttons[i]);
    }
}

void TF_MainForm::dispMsg(const QString& text)
{
    ui::msg().notice(refusalText(text));
}

void TF_MainForm::openEntry(const MenuEntry& entry)
{
    switch (entry.action) {
    case MenuAction::Exit:
        btn_TcxtClick();
        return;
    case MenuAction::ChangeOperator:
        btn_HbglClick();
        return;
    case MenuAction::TillReportsMenu:
        // Found by its object name, which addEntryControl took from the same control field. The
        // offset counts from the button's top-left corner.
        if (auto* b = findChild<QWidget*>(QString::fromLatin1(entry.control)))
            PopupMenu_Pos->popup(b->mapToGlobal(QPoint(-35, 78)));
        return;
    case MenuAction::OpenForm:
        break;
    }
    const MenuEntry& opening = openingOf(entry);
    // The gate is asked before the form is fetched, so a refused operator gets the entry's refusal
    // text and no form is touched.
    if (!gateOpens(db_, s_, opening)) {
        dispMsg(QString::fromUtf8(opening.refusal));
        return;
    }
    QDialog* form = forms_.form(QString::fromLatin1(opening.form));
    if (!form) return;
    // Set before the form runs, so that it can be read from the session while the form is open;
    // the FormActivate after it clears it. Without a hand-over or caption in the table, session
    // and title stay as they are.
    if (opening.handOver) s_.formHandOver = QString::fromUtf8(opening.handOver);
    if (opening.formCaption) form->setWindowTitle(QString::fromUtf8(opening.formCaption));
    ui::execModal(*form);
    FormActivate();
}

bool TF_MainForm::openForm(const QString& formClass)
{
    // A negative result counts as not opened, and the refresh is skipped. Unlike openEntry, this
    // way asks no gate and shows no refusal.
    if (forms_.exec(formClass) < 0) return false;
    FormActivate();
    return true;
}

void TF_MainForm::btn_HbglClick()
{
    // Must be set before the login is shown, because its FormActivate reads the mode from it, and
    // cleared afterwards so that a later login is not taken for a change of operator. After a
    // cancel the session still holds the former operator, and the refresh below simply shows him
    // again.
    s_.formMode = QStringLiteral("hb");
    forms_.exec(QStringLiteral("TF_Login"));
    s_.formMode.clear();
    showOperator();
    loadSystemParameters(db_, s_);
    FormActivate();
}

void TF_MainForm::btn_TcxtClick()
{
    close();
}

// Returns false only when the operator declines the question; a failed log entry does not stop the
// exit. The log row is written before the backup, so a copy made on leaving can contain it.
bool TF_MainForm::FormClose()
{
    if (!ui::msg().confirm(QStringLiteral("是否要退出系统？"))) return false;
    try {
        writeLog(db_, s_, QStringLiteral("退出系统"));
    } catch (const std::exception&) {
        // A broken database never keeps anybody from leaving.
    }
    if (s_.backupOnExit == QLatin1String("1")) backupDatabase();
    return true;
}

void TF_MainForm::closeEvent(QCloseEvent* event)
{
    // A close event that arrives after the exit was confirmed is accepted at once, without a
    // second question, log row or backup.
    if (exiting_) {
        event->accept();
        return;
    }
    if (!FormClose()) {
        event->ignore();
        return;
    }
    exiting_ = true;
    event->accept();
    // Only tells the event loop to end; this handler still returns normally first.
    QCoreApplication::exit(0);
}

void TF_MainForm::lockScreen()
{
    openForm(QStringLiteral("TF_Xtsd"));
}

void TF_MainForm::openReadme()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(dm_.folder().file(QStringLiteral("readme.htm"))));
}

void TF_MainForm::RzStatusPane_HelpClick()
{
    if (homePage().isEmpty()) return;
    QDesktopServices::openUrl(QUrl(homePage()));
}

void TF_MainForm::Timer1Timer()
{
    Timer1->stop();
    // The tip of the day and today's reminders open once their forms are in the registry.
    if (!getScalar(db_, QStringLiteral("SELECT t_mryt FROM qvd_txdisp WHERE t_mryt='1'")).isEmpty())
        openForm(QStringLiteral("TF_Mryt"));
    // The two flags work in opposite senses: the first form opens on a '1', this one on a '0'.
    // openForm returns only after its form has closed, so this query already sees what was changed
    // there.
    if (!getScalar(db_, QStringLiteral("SELECT t_sjtx FROM qvd_txdisp WHERE t_sjtx='0'")).isEmpty())
        openForm(QStringLiteral("TF_Sjtx"));
}

void TF_MainForm::TimerBackUpTimer()
{
    backupDatabase();
}

// The one way to a backup for both the repeating timer and the exit, so both use the same stored
// folder.
void TF_MainForm::backupDatabase()
{
    backupToStoredFolder(db_, s_, this);
}

void TF_MainForm::TimeremailTimer()
{
    Timeremail->stop();
    // Stays set for the life of the window, so the later calls of applyTimerSettings do not start
    // this timer a second time.
    emailTimerFired_ = true;
    // The daily e-mail report: TF_SendMail, made without showing, runs its sendmail here once
    // that form is in the program.
}

} // namespace tarv::shell
