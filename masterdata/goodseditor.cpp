/*
 * Builds and runs the dialog in which a goods is entered or changed, one class serving both kinds
 * through kind_. The constructor makes the widgets, prepareForm fills the lists and applies the
 * session's settings, initForm empties the fields, showInput puts a GoodsInput into them and
 * input() reads one back. The lists must be filled before showInput looks up a unit or colour in
 * them. A save runs the checks, asks the questions, writes the goods and then stores the picture.
 * Auxiliary units and barcodes of a new goods are staged under the operator's name, while those of
 * a stored goods are edited directly under its stored number. Dialogs opened from here take and
 * return their values through fields of the session s_.
 */
#include "masterdata/goodseditor.h"

#include "foundation/services/goodscodes.h"
#include "foundation/services/rights.h"
#include "masterdata/classmenu.h"
#include "masterdata/columns_p.h"
#include "masterdata/fields_p.h"
#include "masterdata/spxxgl_dw.h"
#include "masterdata/spxxgl_pic.h"
#include "masterdata/spxxgl_tm.h"
#include "masterdata/units.h"
#include "ui/currencyedit.h"
#include "ui/dateedit.h"
#include "ui/formactions.h"
#include "ui/formats.h"
#include "ui/grid/grid.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/goodsclasstree.h"
#include "ui/listkit/tips.h"
#include "ui/messages.h"
#include "ui/modal.h"
#include "ui/formkit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <stdexcept>

namespace tarv::masterdata {

using foundation::isOn;

namespace {

// Ties controls, by object name, to their keys and handlers, so renaming a control means changing
// its entry here too. The hasUnitRows and hasBarcodeRows conditions depend on query contents,
// which is why reloadUnits and reloadBarcodes end with a refresh of the actions.
const std::vector<ui::FormAction<GoodsEditor>> goodsEditorActions = {
    {.control = "btnSave", .keys = {Qt::Key_F5}, .run = &GoodsEditor::btnSaveClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &GoodsEditor::btnExitClick},
    {.control = "btnClass", .keys = {Qt::Key_F2}, .run = &GoodsEditor::openClassPanel},
    {.control = "btnClassOK", .run = &GoodsEditor::btnClassOKClick},
    {.control = "btnClassExit", .run = &GoodsEditor::btnClassExitClick},
    {.control = "btnColor", .run = &GoodsEditor::btnColorClick},
    {.control = "btnDwAdd", .run = &GoodsEditor::btnDwAddClick},
    {.control = "btnDwModi", .enabled = &GoodsEditor::hasUnitRows, .run = &GoodsEditor::btnDwModiClick},
    {.control = "btnDwDele", .enabled = &GoodsEditor::hasUnitRows, .run = &GoodsEditor::btnDwDeleClick},
    {.control = "btnTmAdd", .run = &GoodsEditor::btnTmAddClick},
    {.control = "btnTmModi", .enabled = &GoodsEditor::hasBarcodeRows, .run = &GoodsEditor::btnTmModiClick},
    {.control = "btnTmDele", .enabled = &GoodsEditor::hasBarcodeRows, .run = &GoodsEditor::btnTmDeleClick},
    {.control = "btnPic", .run = &GoodsEditor::btnPicClick},
    {.control = "actPhoto", .run = &GoodsEditor::takePhoto},
    {.control = "actBrowse", .run = &GoodsEditor::browsePicture},
    {.control = "actClear", .run = &GoodsEditor::clearPicture},
};

// The shared table plus the close button of the opening warehouse panel, a control buildFields
// makes for a new goods only. It copies goodsEditorActions during static initialisation, which
// runs in order of definition within a source file, so it has to stay below that table.
const std::vector<ui::FormAction<GoodsEditor>> newGoodsActions = [] {
    auto table = goodsEditorActions;
    table.push_back({.control = "btnCkClose", .run = &GoodsEditor::btnCkCloseClick});
    return table;
}();

// The field names must exist in both qvd_goodsdwtmp and qvd_goodsdw, because reloadUnits feeds the
// same grid from one or the other. The retail and grade columns carry a condition of their own,
// like the matching price fields that prepareForm shows or hides.
const std::vector<ui::GridColumn> unitColumns = {
    {.field = "dw_name", .caption = "单位名称"},
    {.field = "g_zhxs", .caption = "转换系数", .pattern = "0.0000", .kind = ui::ColumnKind::Number},
    {.field = "g_sptm", .caption = "商品条码", .width = 110},
    {.field = "g_jj", .caption = "预设进价", .kind = ui::ColumnKind::Price},
    {.field = "g_sj", .caption = "预设售价", .kind = ui::ColumnKind::Price},
    {.field = "g_lsj", .caption = "零售价", .kind = ui::ColumnKind::Price, .shown = &retailShown},
    {.field = "g_sj1", .caption = "一级价格", .kind = ui::ColumnKind::Price, .shown = &gradesShown},
    {.field = "g_sj2", .caption = "二级价格", .kind = ui::ColumnKind::Price, .shown = &gradesShown},
    {.field = "g_sj3", .caption = "三级价格", .kind = ui::ColumnKind::Price, .shown = &gradesShown},
    {.field = "g_sj4", .caption = "四级价格", .kind = ui::ColumnKind::Price, .shown = &gradesShown},
    {.field = "g_sj5", .caption = "五级价格", .kind = ui::ColumnKind::Price, .shown = &gradesShown},
};

// Serves the staged barcodes in qvd_goodstmp and the stored ones in qvd_goodstm alike, so both
// tables need these two fields.
const std::vector<ui::GridColumn> barcodeColumns = {
    {.field = "g_sptm", .caption = "商品条码", .width = 160},
    {.field = "g_tmbz", .caption = "条码备注", .width = 160},
};


using ui::caption;
using ui::named;

// Lines widgets up without margins, so that several of them fit one cell of a grid layout. The
// layout has no parent yet; the addLayout call that receives it takes it over. A null widget must
// not be passed in, so optional controls are added by the caller after a test.
QHBoxLayout* row(std::initializer_list<QWidget*> widgets, bool stretch = false)
{
    auto* h = new QHBoxLayout;
    h->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets) h->addWidget(w);
    if (stretch) h->addStretch();
    return h;
}

} // namespace

// Joins a date field and a time field into the text a GoodsInput carries. The time is rebuilt from
// hour and minute alone: the fields display HH:mm, and seconds the operator cannot see must not
// get into the period. 23:59 therefore means 23:59:00.
QString stamp(const QDateEdit& date, const QTimeEdit& time)
{
    return QDateTime(date.date(), QTime(time.time().hour(), time.time().minute())).toString(QString::fromLatin1(periodStampFormat));
}

// The reverse of stamp: spreads a stored text over a date field and a time field.
void showStamp(const QString& text, QDateEdit& date, QTimeEdit& time)
{
    QDateTime t = QDateTime::fromString(text, QString::fromLatin1(periodStampFormat));
    // A text that is not a full stamp may still begin with a date: "2024-03-01" alone becomes that
    // day at 00:00.
    if (!t.isValid()) t = QDateTime(QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    // With no readable date either, both fields keep what they show.
    if (!t.isValid()) return;
    date.setDate(t.date());
    time.setTime(t.time());
}

// The build steps depend on their order: buildFields makes the tab control to which buildUnitTab
// adds its page. The actions come last, as their table refers to controls by name and those must
// exist by then. Until that point actions_ is not there, hence the tests in the reload methods.
GoodsEditor::GoodsEditor(const shell::FormContext& c, Kind kind)
    : QDialog(c.parent), forms_(c.forms), db_(c.db), s_(c.session), folder_(c.dm.folder()), kind_(kind),
      Q_GoodsDw(c.db, QStringLiteral("Q_GoodsDw"), this), Q_GoodsTmp(c.db, QStringLiteral("Q_GoodsTmp"), this)
{
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    buildFields();
    buildUnitTab();
    buildClassPanel();
    resize(1000, 660);

    actions_ = new ui::FormActions(*this, kind_ == Kind::NewGoods ? newGoodsActions : goodsEditorActions, db_, s_);
    actions_->setEnterMovesOn(true);
}

// Makes and lays out the basic page, then connects its signals. Some members exist for one kind
// only: panCk, comCk, btnCkClose, labEwm and tEwm for a new goods, chkSameTc for a modification.
// Code that runs for both kinds has to test these pointers first.
void GoodsEditor::buildFields()
{
    const bool isNew = kind_ == Kind::NewGoods;
    cxPageControl1 = named(new QTabWidget(this), "cxPageControl1");
    cxTabSheet1 = named(new QWidget(cxPageControl1), "cxTabSheet1");
    cxPageControl1->addTab(cxTabSheet1, QStringLiteral("商品基本信息"));

    cxGroupBox1 = named(new QGroupBox(QStringLiteral("商品信息"), cxTabSheet1), "cxGroupBox1");
    cxGroupBox2 = named(new QGroupBox(QStringLiteral("其他信息"), cxTabSheet1), "cxGroupBox2");
    QWidget* g1 = cxGroupBox1;
    QWidget* g2 = cxGroupBox2;

    // Made in the order Tab and Enter go through them: the left column, then the right one.
    gc_name = named(new QLineEdit(g1), "gc_name");
    // The class name comes from setGoodsSN or showInput, which set classCode_ and classCid_ along
    // with it. Free typing would separate the shown name from the code that is saved.
    gc_name->setReadOnly(true);
    // Tab passes this field by and goes to btnClass; a click is what eventFilter turns into
    // opening the class panel.
    gc_name->setFocusPolicy(Qt::ClickFocus);
    gc_name->installEventFilter(this);
    btnClass = ui::actionButton("btnClass", "选择(F2)", g1);
    g_name = lineEdit("g_name", 128, g1);
    gg_name = lineEdit("gg_name", 32, g1);
    comColor = named(new QComboBox(g1), "comColor");
    btnColor = ui::actionButton("btnColor", "...", g1);
    btnColor->setMaximumWidth(32);
    g_jj = moneyBox("g_jj", g1);
    labKc = caption("期初库存：", g1);
    g_kc = moneyBox("g_kc", g1);
    // Lets eventFilter open the warehouse panel as soon as the quantity is clicked or entered.
    g_kc->installEventFilter(this);
    if (isNew) {
        panCk = named(new QFrame(g1), "panCk");
        panCk->setFrameShape(QFrame::StyledPanel);
        comCk = named(new QComboBox(panCk), "comCk");
        btnCkClose = ui::actionButton("btnCkClose", "X", panCk);
        btnCkClose->setMaximumWidth(28);
        auto* h = new QHBoxLayout(panCk);
        h->setContentsMargins(2, 0, 2, 0);
        h->addWidget(new QLabel(QStringLiteral("期初仓库："), panCk));
        h->addWidget(comCk, 1);
        h->addWidget(btnCkClose);
        panCk->hide();
    }
    g_bz = lineEdit("g_bz", 200, g1);
    g_sn = lineEdit("g_sn", 32, g1);
    g_sptm = lineEdit("g_sptm", 64, g1);
    ComDw = named(new QComboBox(g1), "ComDw");
    g_zdkc = named(new QSpinBox(g1), "g_zdkc");
    g_zdkc->setRange(0, 999999999);
    g_sccs = lineEdit("g_sccs", 60, g1);
    chkBzq = named(new QCheckBox(QStringLiteral("使用保质期："), g1), "chkBzq");
    g_bzq = named(new QSpinBox(g1), "g_bzq");
    // Negative days can be typed, so they reach the save's checks, for which goods.h holds
    // shelfLifeText, instead of being silently cut to 0 here.
    g_bzq->setRange(-99999, 99999);
    g_bzq->setSuffix(QStringLiteral(" 天"));
    g_sj = moneyBox("g_sj", g1);
    labLsj = caption("零  售  价：", g1);
    g_lsj = moneyBox("g_lsj", g1);
    labLsjNote = caption("零售价不参与任何业务，可以打印。", g1);
    // Holds the addresses of the member pointers, not the widgets, so that the loop can assign the
    // members themselves through *grades[i].
    ui::CurrencyEdit** grades[] = {&g_sj1, &g_sj2, &g_sj3, &g_sj4, &g_sj5};
    const char* gradeNames[] = {"g_sj1", "g_sj2", "g_sj3", "g_sj4", "g_sj5"};
    const char* gradeCaptions[] = {"一级批发价：", "二级批发价：", "三级批发价：", "四级批发价：", "五级批发价："};
    for (int i = 0; i < 5; ++i) {
        labSj[i] = caption(gradeCaptions[i], g1);
        *grades[i] = moneyBox(gradeNames[i], g1);
    }
    labSjNote = caption("不同级别的客户对应不同的批发价格。\r零级别的客户使用预设售价。", g1);
    labSjNote->setWordWrap(true);
    labTc = caption("提成金额：", g1);
    comTclb = named(new QComboBox(g1), "comTclb");
    comTclb->addItems({QStringLiteral("不提成"), QStringLiteral("按件数提成"), QStringLiteral("按比例提成"), QStringLiteral("按毛利提成")});
    g_tc = moneyBox("g_tc", g1);
    labTcdw = named(caption("", g1), "labTcdw");
    if (!isNew) chkSameTc = named(new QCheckBox(QStringLiteral("当前类别采用相同提成"), g1), "chkSameTc");
    chkCmtx = named(new QCheckBox(QStringLiteral("重名提醒"), g1), "chkCmtx");
    chkGdcbj = named(new QCheckBox(QStringLiteral("预设进价作为销售成本价"), g1), "chkGdcbj");

    // Four columns, label and field twice over. The r++ sits on the last widget of a line, so a
    // field inserted in mid-line must keep using plain r.
    auto* l1 = new QGridLayout(cxGroupBox1);
    l1->setHorizontalSpacing(6);
    l1->setVerticalSpacing(5);
    int r = 0;
    l1->addWidget(caption("所属类别：", g1), r, 0);
    l1->addLayout(row({gc_name, btnClass}), r, 1);
    l1->addWidget(caption("商品编号：", g1), r, 2);
    l1->addWidget(g_sn, r++, 3);
    l1->addWidget(caption("商品名称：", g1), r, 0);
    l1->addWidget(g_name, r, 1);
    l1->addWidget(caption("商品条码：", g1), r, 2);
    l1->addWidget(g_sptm, r++, 3);
    l1->addWidget(caption("规格型号：", g1), r, 0);
    l1->addWidget(gg_name, r, 1);
    l1->addWidget(caption("单位：", g1), r, 2);
    l1->addWidget(ComDw, r++, 3);
    l1->addWidget(caption("颜色：", g1), r, 0);
    l1->addLayout(row({comColor, btnColor}), r, 1);
    l1->addWidget(caption("库存下限：", g1), r, 2);
    l1->addWidget(g_zdkc, r++, 3);
    l1->addWidget(caption("商品进价：", g1), r, 0);
    l1->addWidget(g_jj, r, 1);
    l1->addWidget(caption("生产厂商：", g1), r, 2);
    l1->addWidget(g_sccs, r++, 3);
    l1->addWidget(labKc, r, 0);
    l1->addWidget(g_kc, r, 1);
    l1->addWidget(chkBzq, r, 2);
    l1->addWidget(g_bzq, r++, 3);
    // Its own row, kept while it is hidden (see FormActivate), so that showing it moves no field.
    if (panCk) l1->addWidget(panCk, r++, 1, 1, 3);
    l1->addWidget(caption("备注：", g1), r, 0);
    l1->addWidget(g_bz, r, 1);
    l1->addWidget(caption("预设售价：", g1), r, 2);
    l1->addWidget(g_sj, r++, 3);
    l1->addWidget(labLsj, r, 0);
    l1->addWidget(g_lsj, r, 1);
    l1->addWidget(labLsjNote, r++, 2, 1, 2);
    // Two grades share a line: i = 0 places grades one and two, i = 2 grades three and four. At i
    // = 4 the fifth has no partner and the note fills the two columns to its right.
    for (int i = 0; i < 5; i += 2) {
        l1->addWidget(labSj[i], r, 0);
        l1->addWidget(*grades[i], r, 1);
        if (i + 1 < 5) {
            l1->addWidget(labSj[i + 1], r, 2);
            l1->addWidget(*grades[i + 1], r, 3);
        } else {
            l1->addWidget(labSjNote, r, 2, 1, 2);
        }
        ++r;
    }
    l1->addWidget(labTc, r, 0);
    auto* commission = row({comTclb, g_tc, labTcdw});
    // Added after the row is made because the box is null for a new goods.
    if (chkSameTc) commission->addWidget(chkSameTc);
    l1->addLayout(commission, r, 1);
    l1->addLayout(row({chkCmtx, chkGdcbj}, true), r++, 2, 1, 2);
    // r is now the first unused row; giving it the stretch keeps the fields together at the top
    // when the window grows.
    l1->setRowStretch(r, 1);
    l1->setColumnStretch(1, 1);
    l1->setColumnStretch(3, 1);

    g_dzll = moneyBox("g_dzll", g2);
    // The discount is a factor, not an amount: 0.9 means ten percent off, and four decimals allow
    // values such as 0.8875.
    g_dzll->setDecimals(4);
    chkZp = named(new QCheckBox(QStringLiteral("该商品可作为赠品"), g2), "chkZp");
    g_zpjf = moneyBox("g_zpjf", g2);
    chkJy = named(new QCheckBox(QStringLiteral("禁用"), g2), "chkJy");
    g_tj = moneyBox("g_tj", g2);
    g_hyj = moneyBox("g_hyj", g2);
    chkTj = named(new QCheckBox(QStringLiteral("该商品是特价商品"), g2), "chkTj");
    chkTjqx = named(new QCheckBox(QStringLiteral("该商品有特价期限"), g2), "chkTjqx");
    dateKs = named(new ui::DateEdit(g2), "dateKs");
    timeKs = named(new ui::TimeEdit(g2), "timeKs");
    dateJs = named(new ui::DateEdit(g2), "dateJs");
    timeJs = named(new ui::TimeEdit(g2), "timeJs");
    // Minutes are the finest step shown, which matches stamp dropping the seconds.
    for (QTimeEdit* t : {timeKs, timeJs}) t->setDisplayFormat(QStringLiteral("HH:mm"));
    tPicPath = lineEdit("tPicPath", 255, g2);
    tPicPath->setReadOnly(true);
    btnPic = named(new QToolButton(g2), "btnPic");
    btnPic->setText(QStringLiteral("操作"));
    // Splits the button: its face runs btnPicClick, its arrow opens the menu. The menu's actions
    // get object names so that the action table can refer to them as it does to buttons.
    btnPic->setPopupMode(QToolButton::MenuButtonPopup);
    picMenu_ = new QMenu(btnPic);
    named(picMenu_->addAction(QStringLiteral("拍照(&X)")), "actPhoto");
    named(picMenu_->addAction(QStringLiteral("浏览(&Y)")), "actBrowse");
    named(picMenu_->addAction(QStringLiteral("清除(&Z)")), "actClear");
    btnPic->setMenu(picMenu_);
    imgPic = named(new QLabel(g2), "imgPic");
    // The fixed size is also the frame showPictureFile scales to, so a large picture cannot push
    // the layout apart.
    imgPic->setFixedSize(150, 120);
    imgPic->setFrameShape(QFrame::Box);
    imgPic->setAlignment(Qt::AlignCenter);

    auto* l2 = new QGridLayout(cxGroupBox2);
    l2->setVerticalSpacing(5);
    r = 0;
    l2->addWidget(caption("商品折扣：", g2), r, 0);
    l2->addLayout(row({g_dzll, caption("0.9为9折,1为不打折", g2)}), r++, 1);
    l2->addWidget(caption("积分兑换：", g2), r, 0);
    l2->addLayout(row({chkZp, g_zpjf}), r++, 1);
    l2->addWidget(caption("商品状态：", g2), r, 0);
    l2->addWidget(chkJy, r++, 1);
    l2->addWidget(caption("商品特价：", g2), r, 0);
    l2->addWidget(g_tj, r++, 1);
    l2->addWidget(caption("会员特价：", g2), r, 0);
    l2->addWidget(g_hyj, r++, 1);
    l2->addLayout(row({chkTj, chkTjqx}, true), r++, 0, 1, 2);
    l2->addWidget(caption("期限从：", g2), r, 0);
    l2->addLayout(row({dateKs, timeKs}), r++, 1);
    l2->addWidget(caption("至：", g2), r, 0);
    l2->addLayout(row({dateJs, timeJs}), r++, 1);
    l2->addWidget(caption("商品图片：", g2), r, 0);
    l2->addWidget(imgPic, r++, 1);
    l2->addLayout(row({tPicPath, btnPic}), r++, 0, 1, 2);
    l2->setRowStretch(r, 1);

    auto* page = new QVBoxLayout(cxTabSheet1);
    auto* groups = new QHBoxLayout;
    groups->addWidget(cxGroupBox1, 3);
    groups->addWidget(cxGroupBox2, 2);
    page->addLayout(groups, 1);
    // The scan field is meant for filling in a new goods. It sits outside both group boxes and
    // gets the event filter because Enter and F5 mean something different in it.
    if (isNew) {
        labEwm = caption("商品二维码：(在此扫码)：", cxTabSheet1);
        tEwm = lineEdit("tEwm", 200, cxTabSheet1);
        tEwm->installEventFilter(this);
        page->addLayout(row({labEwm, tEwm}));
    }

    btnSave = ui::actionButton("btnSave", "保存(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);
    auto* main = new QVBoxLayout(this);
    main->addWidget(cxPageControl1, 1);
    main->addLayout(ui::buttonRow({btnSave, btnExit}));

    // Routes the keys of the drop-down boxes through eventFilter. comCk is null for a
    // modification, which the test in the loop allows for.
    for (QComboBox* box : {comColor, ComDw, comTclb, comCk})
        if (box) box->installEventFilter(this);

    // QComboBox::activated fires on a choice by the operator, not on setCurrentIndex. Code that
    // sets the commission kind itself, as initForm and showInput do, has to call commissionChanged
    // afterwards.
    connect(comTclb, &QComboBox::activated, this, &GoodsEditor::commissionChanged);
    // toggled, unlike activated, also fires when code changes the box, so setChecked in initForm
    // and showInput already brings the dependent fields along.
    connect(chkBzq, &QCheckBox::toggled, this, &GoodsEditor::applyDependents);
    connect(chkZp, &QCheckBox::toggled, this, &GoodsEditor::applyDependents);
    connect(chkTj, &QCheckBox::toggled, this, &GoodsEditor::specialPriceToggled);
    connect(chkTjqx, &QCheckBox::toggled, this, &GoodsEditor::applyDependents);
    connect(ComDw, &QComboBox::activated, this, &GoodsEditor::unitChosen);
    // What the box held before "增加新单位...", whoever set it: left without a choice, it goes back.
    connect(ComDw, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Index 0 is the entry for adding a unit and -1 means no choice; neither may replace the
        // remembered unit, or unitChosen would have nothing to go back to.
        if (index > 0) previousUnit_ = ComDw->itemText(index);
    });
    // textEdited reports typing only. A number put in with setText does not arrive here, which is
    // why setGoodsSN calls setTm itself.
    connect(g_sn, &QLineEdit::textEdited, this, &GoodsEditor::setTm);
}

// Adds the second page with two grids, one over Q_GoodsDw and one over Q_GoodsTmp. It has to be
// the second tab added, since prepareForm shows or hides it by index 1.
void GoodsEditor::buildUnitTab()
{
    cxTabSheet2 = named(new QWidget(cxPageControl1), "cxTabSheet2");
    cxPageControl1->addTab(cxTabSheet2, QStringLiteral("辅助单位/一品多码"));
    auto* units = new QGroupBox(QStringLiteral("辅助单位设置"), cxTabSheet2);
    btnDwAdd = ui::actionButton("btnDwAdd", "增加", units);
    btnDwModi = ui::actionButton("btnDwModi", "修改", units);
    btnDwDele = ui::actionButton("btnDwDele", "删除", units);
    gridDw = named(new ui::Grid(units), "gridDw");
    auto* barcodes = new QGroupBox(QStringLiteral("一品多码设置"), cxTabSheet2);
    btnTmAdd = ui::actionButton("btnTmAdd", "增加", barcodes);
    btnTmModi = ui::actionButton("btnTmModi", "修改", barcodes);
    btnTmDele = ui::actionButton("btnTmDele", "删除", barcodes);
    gridTm = named(new ui::Grid(barcodes), "gridTm");

    // Gives both boxes the same shape: the note and the buttons in one line, with the grid below
    // taking the remaining height.
    const auto fill = [](QGroupBox* box, const char* note, std::initializer_list<QWidget*> buttons, ui::Grid* grid) {
        auto* v = new QVBoxLayout(box);
        auto* h = new QHBoxLayout;
        h->addWidget(new QLabel(QString::fromUtf8(note), box));
        h->addStretch();
        for (QWidget* b : buttons) h->addWidget(b);
        v->addLayout(h);
        v->addWidget(grid, 1);
    };
    fill(units, "单位和条码不能重复，否则保存时将自动删除。", {btnDwAdd, btnDwModi, btnDwDele}, gridDw);
    fill(barcodes, "条码不能重复，否则保存时将自动删除。", {btnTmAdd, btnTmModi, btnTmDele}, gridTm);
    auto* page = new QVBoxLayout(cxTabSheet2);
    page->addWidget(units, 3);
    page->addWidget(barcodes, 2);

    gridDw->setColumns(unitColumns);
    gridDw->setFooters({ui::GridFooter::count(QStringLiteral("dw_name"), QStringLiteral("记录数:"))});
    // The id identifies the row for changing and deleting; both read it from the grid's current
    // row.
    gridDw->setKeyField(QStringLiteral("id"));
    gridDw->setModel(&Q_GoodsDw);
    gridTm->setColumns(barcodeColumns);
    gridTm->setFooters({ui::GridFooter::count(QStringLiteral("g_sptm"), QStringLiteral("记录数:"))});
    gridTm->setKeyField(QStringLiteral("id"));
    gridTm->setModel(&Q_GoodsTmp);
    // Activating a row does the same as the modify button. If there is no current row, editRow
    // finds id 0 and opens no dialog.
    connect(gridDw, &ui::Grid::activated, this, [this] { btnDwModiClick(); });
    connect(gridTm, &ui::Grid::activated, this, [this] { btnTmModiClick(); });
}

// Makes the class tree with its buttons as a child of the dialog itself, outside the layouts, so
// that opening it moves nothing; placeClassPanel sets its geometry by hand.
void GoodsEditor::buildClassPanel()
{
    // Laid over the fields while open, as a drop-down of the class field.
    panClass = named(new QFrame(this), "panClass");
    panClass->setFrameShape(QFrame::Panel);
    panClass->setFrameShadow(QFrame::Raised);
    // A plain child widget paints no background of its own, and the fields underneath would show
    // through the panel.
    panClass->setAutoFillBackground(true);
    tvClass = named(new ui::GoodsClassTree(panClass), "tvClass");
    btnClassMenu = ui::actionButton("btnClassMenu", "操作", panClass);
    btnClassOK = ui::actionButton("btnClassOK", "确认", panClass);
    btnClassExit = ui::actionButton("btnClassExit", "退出", panClass);
    auto* v = new QVBoxLayout(panClass);
    v->addWidget(tvClass, 1);
    v->addLayout(row({btnClassMenu, btnClassOK, btnClassExit}));
    panClass->hide();
    // Enter and Escape in the tree then act on the panel, picking a class or closing it, instead
    // of on the whole dialog.
    tvClass->installEventFilter(this);

    classCommands_ = new ClassCommands(tvClass, db_, ClassCommands::Captions::Dialog, this);
    btnClassMenu->setMenu(classCommands_->menu());
    // Moving through the tree merely notes the class in the session; a double click, Enter or the
    // confirm button takes it over into the goods.
    connect(tvClass, &QTreeWidget::currentItemChanged, this, &GoodsEditor::classClicked);
    connect(tvClass, &QTreeWidget::itemDoubleClicked, this, &GoodsEditor::setGoodsSN);
}

// The code this editor puts into s_.formCaller before opening another form, different for the two
// kinds.
QString GoodsEditor::formCode() const
{
    return kind_ == Kind::NewGoods ? QStringLiteral("spxxgl_add") : QStringLiteral("spxxgl_modi");
}

// Returns the number under which units and barcodes are stored. For a modification that is the
// number as loaded, not the one in g_sn, which may already be edited but is not saved yet. A new
// goods gets an empty text, as its rows are found by operator name.
QString GoodsEditor::unitGoodsNo() const
{
    return kind_ == Kind::Modification && loaded_ ? loaded_->oldNo : QString();
}

// Decides whether this operator may set commissions; commissionChanged locks the commission fields
// by it.
bool GoodsEditor::commissionRight() const
{
    return foundation::hasRight(db_, s_, QStringLiteral("qtcz"), 19);
}

// Readies the dialog for a showing: tabs, class tree, lists, optional prices and number formats,
// following the session as it is now. False means there are no classes to file a goods under; the
// operator has been told and the remaining steps were skipped, so the form should not be used.
bool GoodsEditor::prepareForm()
{
    cxPageControl1->setCurrentIndex(0);
    // Without the multi-unit setting the second page is hidden, though its grids and queries still
    // exist and are still loaded by initForm.
    cxPageControl1->setTabVisible(1, isOn(s_.multiUnitEnabled));
    panClass->hide();
    if (panCk) panCk->hide();
    s_.formCaller = formCode();

    tvClass->load(db_);
    if (tvClass->topLevelItemCount() == 0) {
        ui::msg().notice(QString::fromUtf8(noClassesText));
        return false;
    }
    // Colours are filled without an extra entry, while units get newUnitItem as entry 0.
    // unitChosen and showInput rely on that position.
    ui::fillTextCombo(*comColor, db_, QStringLiteral("qvd_color"), QStringLiteral("color_name"), QStringLiteral("id desc"), false, {});
    ui::fillTextCombo(*ComDw, db_, QStringLiteral("qvd_dw"), QStringLiteral("dw_name"), QStringLiteral("id desc"), false,
                      QString::fromUtf8(newUnitItem));
    // The second node is the default class in a tree as it is made.
    QTreeWidgetItem* second = tvClass->itemBelow(tvClass->topLevelItem(0));
    // Changing the current item also runs classClicked, so the session holds a class from the
    // start. When nothing lies below the first node, that node becomes current; if it is the root,
    // setGoodsSN declines it.
    tvClass->setCurrentItem(second ? second : tvClass->topLevelItem(0));

    // Hidden price fields are still written by showInput and read by input(), so a modification
    // made with the setting off carries the loaded prices through instead of zeroing them.
    const bool retail = isOn(s_.retailPriceEnabled);
    for (QWidget* w : std::initializer_list<QWidget*>{labLsj, g_lsj, labLsjNote}) w->setVisible(retail);
    const bool grades = isOn(s_.gradePricesEnabled);
    ui::CurrencyEdit* gradeEdits[] = {g_sj1, g_sj2, g_sj3, g_sj4, g_sj5};
    for (int i = 0; i < 5; ++i) {
        labSj[i]->setVisible(grades);
        gradeEdits[i]->setVisible(grades);
    }
    labSjNote->setVisible(grades);
    // Amounts follow the session's amount format, the opening stock its quantity format. The
    // discount, gift points and commission fields are not in this list.
    for (ui::CurrencyEdit* e : {g_jj, g_sj, g_lsj, g_sj1, g_sj2, g_sj3, g_sj4, g_sj5, g_tj, g_hyj})
        ui::setAmountEditFormat(*e, s_);
    ui::setQtyEditFormat(*g_kc, s_);
    gridDw->applySession(s_);
    gridTm->applySession(s_);
    return true;
}

// Sets the fields to the defaults of an empty goods and reloads the two grids. saveNew also calls
// it between two goods, so whatever is not reset here, such as the unit and the tick of chkCmtx,
// carries over to the next one.
void GoodsEditor::initForm()
{
    for (QLineEdit* e : {g_name, gc_name, g_sn, gg_name, g_bz, g_sptm, g_sccs, tPicPath}) e->clear();
    if (tEwm) tEwm->clear();
    comColor->setCurrentIndex(-1);
    for (ui::CurrencyEdit* e : {g_jj, g_sj, g_lsj, g_sj1, g_sj2, g_sj3, g_sj4, g_sj5, g_zpjf, g_tj, g_hyj, g_tc, g_kc}) e->setValue(0);
    g_bzq->setValue(0);
    g_zdkc->setValue(0);
    // A factor of 1 is no discount; goods.h also has a refusal text for a discount that is not
    // above 0.
    g_dzll->setValue(1);
    for (QCheckBox* b : {chkBzq, chkZp, chkJy, chkTj, chkTjqx, chkGdcbj}) b->setChecked(false);
    if (chkSameTc) chkSameTc->setChecked(false);
    // The period starts out as the whole of today by the session's clock, from 00:00 to 23:59.
    const QDate today = s_.clock.date();
    dateKs->setDate(today);
    dateJs->setDate(today);
    timeKs->setTime(QTime(0, 0));
    timeJs->setTime(QTime(23, 59));
    comTclb->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, so the captions, the amount and the enabled state
    // have to be brought in line by hand.
    commissionChanged(0);
    imgPic->clear();
    tempPicture_.clear();
    // A photo taken for a goods that was never saved must not come back for the next one.
    if (kind_ == Kind::NewGoods)
        if (const auto stale = pictureFile(folder_, QStringLiteral("qvd.jpg")); stale && QFileInfo::exists(*stale)) QFile::remove(*stale);
    // The code and cid go together with the class name cleared above. After a save, setGoodsSN
    // fills all three again from the tree.
    classCode_.clear();
    classCid_ = 0;
    // Staged rows are found by operator name alone. Those left from a goods that was given up
    // would otherwise be saved with the next one, so they are deleted before the grids are
    // reloaded.
    if (kind_ == Kind::NewGoods) {
        foundation::execSql(db_, QStringLiteral("DELETE FROM qvd_goodsdwtmp WHERE a_name=?"), {s_.operatorName});
        foundation::execSql(db_, QStringLiteral("DELETE FROM qvd_goodstmp WHERE a_name=?"), {s_.operatorName});
    }
    reloadUnits();
    reloadBarcodes();
    applyDependents();
}

// Puts a goods into the fields, the counterpart of input(). Some setters trigger handlers that
// change other fields, so parts of the order below matter, and applyDependents at the end settles
// what is enabled.
void GoodsEditor::showInput(const GoodsInput& in)
{
    g_sn->setText(in.goodsNo);
    gc_name->setText(in.className);
    classCode_ = in.classCode;
    classCid_ = in.classCid;
    g_name->setText(in.name);
    g_sptm->setText(in.barcode);
    gg_name->setText(in.spec);
    int unit = ComDw->findText(in.unit);
    if (unit < 0 && !in.unit.isEmpty()) {
        // A unit no longer in the unit list still is the goods' unit.
        ComDw->insertItem(1, in.unit);
        // Position 1, because entry 0 must remain the one for adding a unit.
        unit = 1;
    }
    // For an empty unit findText gives -1, which leaves the box without a choice.
    ComDw->setCurrentIndex(unit);
    comColor->setCurrentIndex(comColor->findText(in.colour));
    // A colour missing from the list is still the goods' colour. Unlike the units, this list has
    // no special first entry, so it can go in at 0.
    if (comColor->currentIndex() < 0 && !in.colour.isEmpty()) {
        comColor->insertItem(0, in.colour);
        comColor->setCurrentIndex(0);
    }
    g_zdkc->setValue(in.minStock);
    g_jj->setValue(in.purchasePrice);
    g_sj->setValue(in.salePrice);
    ui::CurrencyEdit* gradeEdits[] = {g_sj1, g_sj2, g_sj3, g_sj4, g_sj5};
    for (int i = 0; i < 5; ++i) gradeEdits[i]->setValue(in.gradePrices[i]);
    g_lsj->setValue(in.retailPrice);
    g_sccs->setText(in.maker);
    g_bz->setText(in.remark);
    chkGdcbj->setChecked(in.fixedCost);
    chkBzq->setChecked(in.useShelfLife);
    g_bzq->setValue(int(in.shelfLife));
    g_dzll->setValue(in.discount);
    chkZp->setChecked(in.gift);
    g_zpjf->setValue(in.giftPoints);
    // Has to precede chkTjqx: switching this box off also unticks the period through
    // specialPriceToggled, and a period set earlier would be lost.
    chkTj->setChecked(in.specialPrice);
    g_tj->setValue(in.specialPriceValue);
    g_hyj->setValue(in.memberPrice);
    chkTjqx->setChecked(in.specialPeriod);
    // Without a period the stamps are ignored and the date fields keep the values they had.
    if (in.specialPeriod) {
        showStamp(in.periodStart, *dateKs, *timeKs);
        showStamp(in.periodEnd, *dateJs, *timeJs);
    }
    // Commission kind, then captions, then amount: commissionChanged sets g_tc to 0, so the amount
    // must come last. For kind 2 with value 5 the field goes to 0, its unit becomes %, and then 5
    // is entered.
    comTclb->setCurrentIndex(in.commissionKind);
    commissionChanged(in.commissionKind);
    g_tc->setValue(in.commissionKind == 0 ? 0 : in.commissionValue);
    applyDependents();
}

// Collects the fields as typed, untrimmed, for the checks and the save. Disabled fields are read
// too: a special price is passed on even with chkTj off, and the accompanying flag tells whether
// it applies.
GoodsInput GoodsEditor::input() const
{
    GoodsInput in;
    in.goodsNo = g_sn->text();
    in.name = g_name->text();
    in.className = gc_name->text();
    in.classCode = classCode_;
    in.classCid = classCid_;
    in.spec = gg_name->text();
    in.colour = comColor->currentText();
    in.barcode = g_sptm->text();
    in.unit = ComDw->currentText();
    in.maker = g_sccs->text();
    in.remark = g_bz->text();
    in.purchasePrice = g_jj->value();
    in.salePrice = g_sj->value();
    const ui::CurrencyEdit* gradeEdits[] = {g_sj1, g_sj2, g_sj3, g_sj4, g_sj5};
    for (int i = 0; i < 5; ++i) in.gradePrices[i] = gradeEdits[i]->value();
    in.retailPrice = g_lsj->value();
    in.minStock = g_zdkc->value();
    if (kind_ == Kind::NewGoods && g_kc->isVisibleTo(this)) in.openingQty = g_kc->value();
    // The chosen warehouse counts even after its panel was closed, since closing only hides panCk.
    // With no choice the code stays empty.
    if (comCk && comCk->currentIndex() >= 0) in.openingWarehouse = ui::getComboCode(*comCk, comCk->currentIndex());
    in.useShelfLife = chkBzq->isChecked();
    in.shelfLife = g_bzq->value();
    in.discount = g_dzll->value();
    in.gift = chkZp->isChecked();
    in.giftPoints = g_zpjf->value();
    // The flag is for a new goods only; a modification passes false whatever the box shows.
    in.forbidden = kind_ == Kind::NewGoods && chkJy->isChecked();
    in.specialPrice = chkTj->isChecked();
    in.specialPriceValue = g_tj->value();
    in.memberPrice = g_hyj->value();
    in.specialPeriod = chkTjqx->isChecked();
    in.periodStart = stamp(*dateKs, *timeKs);
    in.periodEnd = stamp(*dateJs, *timeJs);
    in.fixedCost = chkGdcbj->isChecked();
    // A box without a choice reports -1, which is passed on as 0, no commission.
    in.commissionKind = comTclb->currentIndex() < 0 ? 0 : comTclb->currentIndex();
    in.commissionValue = g_tc->value();
    in.warnSameName = chkCmtx->isChecked();
    in.sameCommissionForClass = chkSameTc && chkSameTc->isChecked();
    return in;
}

// Adapts the commission fields to the kind with the given index and to the operator's right.
void GoodsEditor::commissionChanged(int index)
{
    // The same number means something else under another kind: 5 is five yuan per piece under kind
    // 1 but five percent under kind 2. It is therefore dropped instead of reinterpreted.
    g_tc->setValue(0);
    const bool right = commissionRight();
    comTclb->setEnabled(right);
    if (chkSameTc) chkSameTc->setEnabled(right);
    switch (index) {
    case 1:
        labTc->setText(QStringLiteral("每件提成："));
        labTcdw->setText(QStringLiteral("元"));
        break;
    case 2:
    case 3:
        labTc->setText(QStringLiteral("提成比例："));
        labTcdw->setText(QStringLiteral("%"));
        break;
    default:
        labTc->setText(QStringLiteral("提成金额："));
        labTcdw->clear();
        break;
    }
    labTcdw->setVisible(index > 0);
    // An amount can be typed only with the right and with a kind other than none.
    g_tc->setEnabled(right && index > 0);
}

// A price period makes no sense without a special price, so it goes off too. Unticking it calls
// applyDependents only if it was ticked, hence the call here as well.
void GoodsEditor::specialPriceToggled(bool on)
{
    if (!on) chkTjqx->setChecked(false);
    applyDependents();
}

// Derives what is enabled from the check boxes. It can be called at any time and repeatedly, as it
// reads the current ticks and keeps nothing of its own.
void GoodsEditor::applyDependents()
{
    g_bzq->setEnabled(chkBzq->isChecked());
    // The shelf life is reset when switched off, whereas gift points and special prices keep their
    // numbers while disabled and come back with the tick.
    if (!chkBzq->isChecked()) g_bzq->setValue(0);
    g_zpjf->setEnabled(chkZp->isChecked());
    const bool special = chkTj->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{g_tj, g_hyj, chkTjqx}) w->setEnabled(special);
    const bool period = special && chkTjqx->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{dateKs, timeKs, dateJs, timeJs}) w->setEnabled(period);
}

// Entry 0 is not a unit but the way to the unit form, so choosing it opens TF_Dwgl; any other
// entry needs no action.
void GoodsEditor::unitChosen(int index)
{
    if (index != 0) return;
    s_.formCaller = formCode();
    forms_.exec(QStringLiteral("TF_Dwgl"));
    // Set again after the call, so that this editor is the caller once more whatever the unit form
    // left there.
    s_.formCaller = formCode();
    // Left without choosing: the unit stays what it was.
    if (ComDw->currentIndex() == 0) ComDw->setCurrentIndex(ComDw->findText(previousUnit_));
}

void GoodsEditor::btnColorClick()
{
    s_.formCaller = formCode();
    forms_.exec(QStringLiteral("TF_Color"));
    s_.formCaller = formCode();
}

// Takes over a scanned text of exactly five parts separated by the full-width comma. "A，B，C，D，E"
// gives the name B, the specification C and the maker "D E"; the first part is not used. With
// another count nothing is filled in and the text stays in the field.
void GoodsEditor::scanEntered()
{
    const QStringList parts = tEwm->text().trimmed().split(QStringLiteral("，"));
    if (parts.size() != 5) return;
    g_name->setText(parts[1]);
    gg_name->setText(parts[2]);
    g_sccs->setText(parts[3] + QLatin1Char(' ') + parts[4]);
    tEwm->clear();
}

// Keeps the cid of the current class in s_.formGoodsNo, where setTm picks it up as the front part
// of a generated barcode.
void GoodsEditor::classClicked()
{
    if (tvClass->currentItem()) s_.formGoodsNo = QString::number(tvClass->selectedCid());
}

// Places the panel right under the class field, in the dialog's coordinates. Its height is what is
// left down to 8 pixels above the bottom edge, between 200 and 420. In a dialog 660 high with the
// field ending at 80, 572 would be free and 420 is used; with 142 free it is 200.
void GoodsEditor::placeClassPanel()
{
    const QPoint at = gc_name->mapTo(this, QPoint(0, gc_name->height()));
    const int w = 320;
    const int h = std::min(420, height() - at.y() - 8);
    panClass->setGeometry(at.x(), at.y(), w, std::max(h, 200));
}

// The position is worked out at each opening because the dialog may have been resized. The focus
// goes to the tree so that its arrow keys, Enter and Escape work at once.
void GoodsEditor::openClassPanel()
{
    placeClassPanel();
    panClass->show();
    panClass->raise();
    tvClass->setFocus();
}

void GoodsEditor::btnClassExitClick()
{
    panClass->hide();
    btnClass->setFocus();
}

void GoodsEditor::btnClassOKClick()
{
    setGoodsSN();
}

// Takes the tree's current class over into the goods and proposes a number and a barcode from it.
// It serves the panel's button, Enter and double click, and also saveNew, which uses it to start
// the next goods in the same class.
void GoodsEditor::setGoodsSN()
{
    if (!tvClass->currentItem()) return;
    const int key = tvClass->selectedKey();
    // A parent key of 0 marks the root, under which no goods may be filed; choosing it changes
    // nothing and leaves the panel open.
    const bool root = foundation::getScalar(db_, QStringLiteral("SELECT gc_pid FROM qvd_goodsclass WHERE gc_key=? LIMIT 1"), {key}) ==
                      QLatin1String("0");
    if (root) return;
    gc_name->setText(tvClass->selectedName());
    classCode_ = tvClass->selectedSn();
    classCid_ = tvClass->selectedCid();
    // A modification keeps its number when the class changes, and so does a new goods while
    // automatic numbering is off.
    if (kind_ == Kind::NewGoods && foundation::isNotOff(s_.autoGoodsNo))
        g_sn->setText(foundation::getNextGoodsNo(db_, QString::number(classCid_)));
    // After a save this runs with the panel closed; focus is moved to the name only when the
    // operator has just picked from the open panel.
    if (panClass->isVisible()) {
        panClass->hide();
        g_name->setFocus();
    }
    setTm();
}

// Derives the barcode from the goods number, replacing what the barcode field holds.
void GoodsEditor::setTm()
{
    const QString number = g_sn->text();
    if (!foundation::isNotOff(s_.pickOnDoubleClick) || number.isEmpty()) return;
    // With class cid 12 and number 0005, method "0" gives 0005 and method "1" gives 120005. Any
    // other method leaves the barcode alone.
    if (s_.barcodeGenMethod == QLatin1String("0")) g_sptm->setText(number);
    else if (s_.barcodeGenMethod == QLatin1String("1")) g_sptm->setText(s_.formGoodsNo + number);
}

void GoodsEditor::btnCkCloseClick()
{
    if (panCk) panCk->hide();
}

// Gives some keys and clicks a meaning of their own before the watched widget sees them. Returning
// true ends the event here; what falls through to the last line is handled as usual.
bool GoodsEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tvClass && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            setGoodsSN();
            // Consumed, so that Enter does not also move the focus on and Escape does not also
            // leave the dialog.
            return true;
        }
        if (key == Qt::Key_Escape) {
            btnClassExitClick();
            return true;
        }
    }
    // No return here or in the warehouse case below: the field still gets its click or focus, and
    // the panel is opened in addition.
    if (watched == gc_name && event->type() == QEvent::MouseButtonPress) openClassPanel();
    if (watched == g_kc && panCk && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::FocusIn))
        panCk->show();
    if (event->type() == QEvent::KeyPress && qobject_cast<QComboBox*>(watched)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Some desktops open a box on Enter; here Enter moves on, as from every other field.
            QKeyEvent onward(QEvent::KeyPress, key->key(), key->modifiers());
            // The key goes to the dialog, where the actions were told to let Enter move on. The
            // original event is consumed so that the box does not act on it as well.
            QCoreApplication::sendEvent(this, &onward);
            return true;
        }
        if (watched == comColor && (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace)) {
            // A goods may have no colour: the choice is taken back.
            comColor->setCurrentIndex(-1);
            return true;
        }
    }
    if (watched == tEwm && tEwm && event->type() == QEvent::KeyPress) {
        // Scanners end with Enter; in here the form's own keys stay off.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            scanEntered();
            return true;
        }
        // Swallowed so that F5 does not save the goods while a scan is still in the field.
        if (key == Qt::Key_F5) return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Works in two steps: with the class panel open it closes just the panel, and the next Escape or
// click leaves the dialog.
void GoodsEditor::btnExitClick()
{
    if (panClass->isVisible()) {
        btnClassExitClick();
        return;
    }
    reject();
}

// QDialog passes both accept and reject through here, so this is the one place for cleaning up.
// The queries are closed, and reloadUnits and reloadBarcodes open them again for the next use.
void GoodsEditor::done(int result)
{
    panClass->hide();
    if (kind_ == Kind::NewGoods) s_.formContext.clear();
    Q_GoodsDw.close();
    Q_GoodsTmp.close();
    QDialog::done(result);
}

// Reads the units again from the table of this kind: staged rows by operator name, stored rows by
// the goods' loaded number.
void GoodsEditor::reloadUnits()
{
    if (kind_ == Kind::NewGoods)
        foundation::openQuery(Q_GoodsDw, QStringLiteral("SELECT * FROM qvd_goodsdwtmp WHERE a_name=? ORDER BY id"), {s_.operatorName});
    else
        foundation::openQuery(Q_GoodsDw, QStringLiteral("SELECT * FROM qvd_goodsdw WHERE g_sn=? ORDER BY id"), {unitGoodsNo()});
    // The modify and delete buttons depend on there being rows, so they are brought up to date
    // after the query.
    if (actions_) actions_->refresh();
}

// The two table names differ by one letter: qvd_goodstmp holds the staged barcodes, qvd_goodstm
// the stored ones.
void GoodsEditor::reloadBarcodes()
{
    if (kind_ == Kind::NewGoods)
        foundation::openQuery(Q_GoodsTmp, QStringLiteral("SELECT * FROM qvd_goodstmp WHERE a_name=? ORDER BY id"), {s_.operatorName});
    else
        foundation::openQuery(Q_GoodsTmp, QStringLiteral("SELECT * FROM qvd_goodstm WHERE g_sn=? ORDER BY id"), {unitGoodsNo()});
    if (actions_) actions_->refresh();
}

bool GoodsEditor::hasUnitRows() const
{
    return Q_GoodsDw.rowCount() > 0;
}

bool GoodsEditor::hasBarcodeRows() const
{
    return Q_GoodsTmp.rowCount() > 0;
}

namespace {

// The unit and barcode dialogs take the same hand-over: add or modify, a staged row of a new
// goods or a row of a stored one.
template <class Dialog>
bool editRow(shell::FormRegistry& forms, foundation::Session& s, const char* formClass, const ui::Grid& grid, bool modify,
             bool isNew, const QString& goodsNo, const QString& caller)
{
    auto* dialog = forms.form<Dialog>(QString::fromLatin1(formClass));
    if (!dialog) return false;
    // Id 0 tells the dialog that a row is being added, so modifying without a current row must
    // stop before it opens.
    const qint64 id = modify ? grid.currentValue(QStringLiteral("id")).toLongLong() : 0;
    if (modify && id == 0) return false;
    // The mode names both the operation and the kind of row: modifying a staged row gives
    // spxxgl_modi, adding to a stored goods spxxgl_add2. It is cleared after the dialog so that it
    // cannot affect a form opened later.
    s.formMode = modify ? (isNew ? QStringLiteral("spxxgl_modi") : QStringLiteral("spxxgl_modi2"))
                        : (isNew ? QStringLiteral("spxxgl_add") : QStringLiteral("spxxgl_add2"));
    const bool saved = dialog->edit(goodsNo, id);
    s.formMode.clear();
    s.formCaller = caller;
    return saved;
}

} // namespace

// The grid is read again only if the dialog saved, so a cancelled edit leaves it as it is.
void GoodsEditor::editUnit(bool modify)
{
    if (editRow<TF_Spxxgl_Dw>(forms_, s_, "TF_Spxxgl_Dw", *gridDw, modify, kind_ == Kind::NewGoods, unitGoodsNo(), formCode())) reloadUnits();
}

void GoodsEditor::editBarcode(bool modify)
{
    if (editRow<TF_Spxxgl_Tm>(forms_, s_, "TF_Spxxgl_Tm", *gridTm, modify, kind_ == Kind::NewGoods, unitGoodsNo(), formCode()))
        reloadBarcodes();
}

void GoodsEditor::btnDwAddClick() { editUnit(false); }
void GoodsEditor::btnDwModiClick() { editUnit(true); }
void GoodsEditor::btnTmAddClick() { editBarcode(false); }
void GoodsEditor::btnTmModiClick() { editBarcode(true); }

// Deletes the current unit after a question. For a stored goods this takes effect at once and is
// not undone by leaving the dialog without saving.
void GoodsEditor::btnDwDeleClick()
{
    const qint64 id = gridDw->currentValue(QStringLiteral("id")).toLongLong();
    if (id == 0 || !ui::msg().confirm(QString::fromUtf8(deleteUnitQuestion))) return;
    if (kind_ == Kind::NewGoods) {
        foundation::execSql(db_, QStringLiteral("DELETE FROM qvd_goodsdwtmp WHERE id=?"), {id});
    } else {
        // The deletion and the update of the goods that follows from it belong together; if either
        // fails, neither is kept. A staged row has no stored goods to update.
        foundation::Transaction t(db_);
        foundation::execSql(db_, QStringLiteral("DELETE FROM qvd_goodsdw WHERE id=?"), {id});
        foundation::updateGoodsAuxUnit(db_, unitGoodsNo());
        t.commit();
    }
    reloadUnits();
}

// As with units, a stored goods loses the barcode immediately. One statement does it, so no
// transaction is opened.
void GoodsEditor::btnTmDeleClick()
{
    const qint64 id = gridTm->currentValue(QStringLiteral("id")).toLongLong();
    if (id == 0 || !ui::msg().confirm(QString::fromUtf8(deleteBarcodeQuestion))) return;
    foundation::execSql(db_, kind_ == Kind::NewGoods ? QStringLiteral("DELETE FROM qvd_goodstmp WHERE id=?")
                                                     : QStringLiteral("DELETE FROM qvd_goodstm WHERE id=?"),
                        {id});
    reloadBarcodes();
}

// Shows the picture in the frame, or empties the frame when the path is empty or the file cannot
// be read as a picture. The proportions are kept: 600 by 300 becomes 150 by 75.
void GoodsEditor::showPictureFile(const QString& path)
{
    const QPixmap picture(path);
    if (path.isEmpty() || picture.isNull()) {
        imgPic->clear();
        return;
    }
    imgPic->setPixmap(picture.scaled(imgPic->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

QString GoodsEditor::pictureNumber() const
{
    // A goods being modified keeps its picture under its stored number until the save moves it.
    return kind_ == Kind::Modification && loaded_ ? loaded_->oldNo : g_sn->text().trimmed();
}

// Opens the picture form for this goods. The picture's file name is made from the goods number, so
// there must be a number, and one that goodsPictureFile accepts.
void GoodsEditor::btnPicClick()
{
    const QString number = pictureNumber();
    if (number.isEmpty()) {
        ui::msg().notice(QString::fromUtf8(pictureNeedsNumberText));
        return;
    }
    if (!goodsPictureFile(folder_, number)) {
        ui::msg().notice(QString::fromUtf8(unsafePictureNameText));
        return;
    }
    // The number goes out in formKey and the path of the picture comes back in formResult. Both
    // are cleared afterwards so that a later use of the form does not find old values.
    s_.formKey = number;
    s_.formResult.clear();
    forms_.exec(QStringLiteral("TF_Spxxgl_Pic"));
    showPictureFile(s_.formResult);
    s_.formKey.clear();
    s_.formResult.clear();
}

// Photographs the goods. A new goods may still change its number before it is saved, so its photo
// waits under the fixed name qvd until storePicture moves it to the final one; a modification uses
// its stored number right away.
void GoodsEditor::takePhoto()
{
    QString key = QStringLiteral("qvd");
    if (kind_ == Kind::Modification) {
        key = pictureNumber();
        if (!goodsPictureFile(folder_, key)) {
            ui::msg().notice(QString::fromUtf8(unsafePictureNameText));
            return;
        }
    }
    s_.formKey = key;
    s_.formResult.clear();
    forms_.exec(QStringLiteral("TF_Spxxgl_Pic"));
    // Copied out before the session's field is cleared in the lines below.
    const QString taken = s_.formResult;
    s_.formKey.clear();
    s_.formResult.clear();
    showPictureFile(taken);
    if (kind_ == Kind::NewGoods) {
        if (!taken.isEmpty()) {
            // storePicture prefers a chosen file to a photo, so the path is emptied for the photo
            // just taken to count.
            tempPicture_ = QStringLiteral("qvd.jpg");
            tPicPath->clear();
        }
    }
}

void GoodsEditor::browsePicture()
{
    QFileDialog dialog(this, QString(), QString(), QStringLiteral("图片 (*.bmp *.jpg *.png)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (ui::execModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString path = dialog.selectedFiles().constFirst();
    tPicPath->setText(path);
    showPictureFile(path);
    // The later choice wins: a photo taken earlier is no longer the goods' picture.
    tempPicture_.clear();
}

// Removes the picture from the form and, after a question, its file: the waiting photo of a new
// goods or the stored picture of a modified one. The file goes at once, not at the save. A No
// leaves the form unchanged. For a new goods, a file that was browsed to is only forgotten, not
// deleted.
void GoodsEditor::clearPicture()
{
    QString file;
    if (kind_ == Kind::NewGoods) {
        if (!tempPicture_.isEmpty()) file = pictureFile(folder_, tempPicture_).value_or(QString());
    } else if (const auto own = goodsPictureFile(folder_, pictureNumber())) {
        file = *own;
    }
    if (!file.isEmpty() && QFileInfo::exists(file)) {
        if (!ui::msg().confirm(QString::fromUtf8(deletePictureQuestion))) return;
        QFile::remove(file);
    }
    imgPic->clear();
    tPicPath->clear();
    tempPicture_.clear();
}

// Puts the chosen file or waiting photo in place under the goods' number. False means only that
// the number cannot serve as a file name; with nothing to store the result is true.
bool GoodsEditor::storePicture(const QString& number)
{
    const QString path = tPicPath->text();
    const bool fromFile = !path.isEmpty() && QFileInfo::exists(path);
    const bool fromCamera = kind_ == Kind::NewGoods && !tempPicture_.isEmpty();
    if (!fromFile && !fromCamera) return true;
    if (!goodsPictureFile(folder_, number)) return false;
    const QString dest = number + QStringLiteral(".jpg");
    try {
        if (fromFile) {
            savePic(folder_, path, dest);
        } else if (const auto temp = pictureFile(folder_, tempPicture_); temp && QFileInfo::exists(*temp)) {
            savePic(folder_, *temp, dest);
            // Removed only after savePic has succeeded; an exception skips this line and the photo
            // remains.
            QFile::remove(*temp);
        }
    } catch (const std::runtime_error& e) {
        // By now the goods is already saved, so a failed picture is reported and the caller goes
        // on as normal.
        ui::msg().notice(QString::fromUtf8(e.what()));
    }
    return true;
}

void GoodsEditor::btnSaveClick()
{
    if (kind_ == Kind::NewGoods) saveNew();
    else saveModification();
}

// Saves a new goods and then does what the place it was opened from expects, told by
// s_.formDocKind. Up to the call of saveNewGoods each way out leaves the entries standing for
// correction.
void GoodsEditor::saveNew()
{
    const GoodsInput in = input();
    const GoodsCheck check = checkNewGoods(db_, in);
    if (check.refused()) {
        ui::msg().notice(check.refusal);
        return;
    }
    for (const GoodsQuestion& q : check.questions) {
        // The questions come in their order and the first No ends the save; the focus goes to the
        // purchase price if the question was about that.
        if (ui::msg().confirm(q.text)) continue;
        if (q.focusOnNo == QLatin1String("g_jj")) g_jj->setFocus();
        return;
    }
    const NewGoodsOutcome out = saveNewGoods(db_, s_, in);
    // The check and the save are separate steps, so another operator can take the number in
    // between. The save then refuses and has written nothing.
    if (!out.refusal.isEmpty()) {
        ui::msg().notice(out.refusal);
        return;
    }
    lastSaved_ = out.goodsNo;
    saved_ = true;
    // The goods is stored first: a picture must never land under a number that is not its goods'.
    const bool pictureStored = storePicture(out.goodsNo);
    tempPicture_.clear();
    // An unusable file name costs the goods its picture, not the save.
    if (!pictureStored) ui::msg().notice(QString::fromUtf8(unsafePictureNameText));

    // From the goods list the dialog stays open for the next goods. initForm clears the class, so
    // setGoodsSN has to follow it to bring back the tree's current class and propose the next
    // number.
    if (s_.formDocKind == QLatin1String("spxxgl")) {
        if (panCk) panCk->hide();
        initForm();
        setGoodsSN();
        emit goodsSaved(out.goodsNo);
        ui::showTip(QString::fromUtf8(savedTipText));
        g_name->setFocus();
    } else if (s_.formDocKind == QLatin1String("cgjh")) {
        // The session fields are filled before goodsSaved and accept, so that whoever reacts to
        // either finds them ready.
        s_.runMode = QString::number(in.openingQty);
        s_.formGoodsNo = out.goodsNo;
        emit goodsSaved(out.goodsNo);
        accept();
    } else {
        emit goodsSaved(out.goodsNo);
    }
}

// Saves the changes to the goods held in loaded_ and closes the dialog; without a loaded goods it
// does nothing. A refusal or a No keeps the dialog open with its entries.
void GoodsEditor::saveModification()
{
    if (!loaded_) return;
    const GoodsInput in = input();
    // The row's id is passed along so that the goods' own number does not count as taken.
    const GoodsCheck check = checkGoodsModification(db_, loaded_->id, in);
    if (check.refused()) {
        ui::msg().notice(check.refusal);
        return;
    }
    for (const GoodsQuestion& q : check.questions)
        if (!ui::msg().confirm(q.text)) return;
    const ModificationOutcome out = saveGoodsModification(db_, *loaded_, in);
    if (!out.refusal.isEmpty()) {
        ui::msg().notice(out.refusal);
        return;
    }
    // The field is read as typed, while the save stores trimmed texts; the picture and the signal
    // need the number as stored.
    const QString number = in.goodsNo.trimmed();
    lastSaved_ = number;
    saved_ = true;
    // The picture follows a new number, unless a new one was chosen for it.
    if (number != loaded_->oldNo) {
        const auto from = goodsPictureFile(folder_, loaded_->oldNo);
        const auto to = goodsPictureFile(folder_, number);
        // A file already lying under the new number is not overwritten by the move. storePicture
        // comes afterwards, so a newly chosen picture ends up under the new number.
        if (from && to && QFileInfo::exists(*from) && !QFileInfo::exists(*to)) QFile::rename(*from, *to);
    }
    if (!storePicture(number)) ui::msg().notice(QString::fromUtf8(unsafePictureNameText));
    emit goodsSaved(number);
    accept();
}

} // namespace tarv::masterdata
