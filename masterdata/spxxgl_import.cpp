/*
 * Imports goods from a sheet, one row at a time, into a single class and warehouse chosen in a
 * wizard. The wizard shows an introduction and a class page before the base wizard's field and row
 * steps, then rowWriter freezes the choices into a GoodsImporter that is called for each row. The
 * importer checks the row, settles its number, adds a missing colour or unit, inserts the goods
 * and books the opening stock. It keeps next_ between rows, so one importer must serve the whole
 * run.
 */
#include "masterdata/spxxgl_import.h"

#include "foundation/db/dbo.h"
#include "foundation/services/goodscodes.h"
#include "foundation/services/pinyin.h"
#include "foundation/services/rights.h"
#include "foundation/services/serials.h"
#include "masterdata/goods.h"
#include "masterdata/sqlcheck_p.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/goodsclasstree.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <cmath>

namespace tarv::masterdata {

using foundation::Db;
using foundation::execSql;
using foundation::ImportCells;
using foundation::ImportRefusal;

namespace {

const ui::ImportWizardKind goodsImportKind = {
    .table = "qvd_goods",
    .fieldsTitle = "第二步：请选择要导入的字段",
    .nameField = "g_name",
    .rowsTitle = "选择要导入的 商品资料",
    .rowsCountCaption = "选择要导入的 商品资料（共",
    .labelCaption = "商品资料",
    .rowsNote = "",
    .templateFile = "模板文件/商品信息模板.xlsx",
    .untickClearsField = true,
    .unlistedCountFailed = false,
    .codeFields = {"g_sn", "g_sptm"},
};

// A quote would have ended the original's statements; the lists still show the typographic one.
QString unquoted(QString text)
{
    return text.replace(QLatin1Char('\''), QChar(0x2018));
}

// Only the ASCII digits pass, which also means that the text converts to a whole number without
// failing.
bool eightDigits(const QString& number)
{
    if (number.size() != 8) return false;
    return std::all_of(number.begin(), number.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

// The name is trimmed and then cut to 64 characters, so number 10010001 with name " Tea " gives
// "[10010001]Tea". The number is used as given; rowLabel has already replaced the quotes in one
// read from the sheet.
QString goodsImportLabel(const QString& number, const QString& name)
{
    return QLatin1Char('[') + number + QLatin1Char(']') + unquoted(name.trimmed().left(64));
}

// ---- the rows -------------------------------------------------------------------------------

GoodsImporter::GoodsImporter(Db& db, const foundation::Session& s, GoodsImportSetup setup, QHash<QString, int> columns,
                             QHash<QString, QString> captions)
    : db_(db), s_(s), setup_(std::move(setup)), columns_(std::move(columns)), captions_(std::move(captions)),
      prefix_(QString::number(setup_.classCid))
{
    // prefix_ is built from the member setup_, because the parameter has been moved from by then.
    // setup_ must therefore be declared before prefix_ in the class.
    next_ = foundation::getNextGoodsNo(db_, prefix_).toLongLong();
}

// Gives a number not present in qvd_goods but does not reserve it: next_ moves on only after the
// row is written. A row refused after this call thus leaves its number to the next one.
QString GoodsImporter::nextNumber()
{
    // Another operator may have taken numbers of the class since the run began.
    if (rowExists(db_, QStringLiteral("SELECT 1 FROM qvd_goods WHERE g_sn=? LIMIT 1"), {QString::number(next_)}))
        next_ = foundation::getNextGoodsNo(db_, prefix_).toLongLong();
    // Past the class's range the next number may belong to another class already.
    while (rowExists(db_, QStringLiteral("SELECT 1 FROM qvd_goods WHERE g_sn=? LIMIT 1"), {QString::number(next_)})) ++next_;
    return QString::number(next_);
}

// With prefix 1001 and next_ at 10010005, a used number 10010007 moves next_ to 10010008. A lower
// number changes nothing, as max never steps back, and numbers of another form or class are
// ignored.
void GoodsImporter::numberUsed(const QString& number)
{
    // What getNextGoodsNo would give next, without searching the class again for every row.
    if (eightDigits(number) && number.startsWith(prefix_)) next_ = std::max(next_, number.toLongLong() + 1);
}

// Every refusal thrown here comes before the first insert, so a row refused by these checks leaves
// no colour, unit or goods behind. Keep new checks above the colour insert.
void GoodsImporter::operator()(const QStringList& row)
{
    const ImportCells cells(row, columns_, captions_);
    const QString unit = cells.raw(QStringLiteral("dw_name"));
    if (unit.trimmed().isEmpty()) throw ImportRefusal(QString::fromUtf8(importNoUnitText));

    QString number;
    if (setup_.autoNumber) {
        number = nextNumber();
    } else {
        // A number from the sheet must be free, while a blank one falls back to the next generated
        // number even when automatic numbering is off.
        number = unquoted(cells.text(QStringLiteral("g_sn")));
        if (number.isEmpty()) number = nextNumber();
        else if (rowExists(db_, QStringLiteral("SELECT 1 FROM qvd_goods WHERE g_sn=? LIMIT 1"), {number}))
            throw ImportRefusal(QString::fromUtf8(importNumberTakenText));
    }
    // Cleaned and cut before the uniqueness check, so the name compared is the same one that goes
    // into the goods input.
    const QString name = unquoted(cells.text(QStringLiteral("g_name"))).left(128);
    // Rows imported earlier are in the table by now, so a name repeated within the sheet is
    // refused as well as one that existed before.
    if (setup_.uniqueNames && rowExists(db_, QStringLiteral("SELECT 1 FROM qvd_goods WHERE g_name=? LIMIT 1"), {name}))
        throw ImportRefusal(QString::fromUtf8(importNameTakenText));
    // A barcode two goods share would sell the wrong one at the till.
    const QString barcode = cells.text(QStringLiteral("g_sptm"));
    // A blank barcode is not checked, so many goods may go without one. The goods' own codes are
    // not enough: auxiliary units in qvd_goodsdw and the rows of qvd_goodstm carry barcodes too.
    if (!barcode.isEmpty() &&
        (rowExists(db_, QStringLiteral("SELECT 1 FROM qvd_goods WHERE g_sptm=? LIMIT 1"), {barcode}) ||
         rowExists(db_, QStringLiteral("SELECT 1 FROM qvd_goodsdw WHERE g_sptm=? LIMIT 1"), {barcode}) ||
         rowExists(db_, QStringLiteral("SELECT 1 FROM qvd_goodstm WHERE g_sptm=? LIMIT 1"), {barcode})))
        throw ImportRefusal(QString::fromUtf8(importBarcodeTakenText));

    GoodsInput in;
    in.name = name;
    in.classCode = setup_.classCode;
    in.classCid = setup_.classCid;
    in.unit = unit;
    in.spec = cells.text(QStringLiteral("gg_name")).left(64);
    in.colour = cells.text(QStringLiteral("color_name")).left(64);
    in.barcode = barcode;
    in.maker = cells.text(QStringLiteral("g_sccs"));
    in.remark = cells.text(QStringLiteral("g_bz"));
    in.purchasePrice = cells.number(QStringLiteral("g_jj"));
    in.salePrice = cells.number(QStringLiteral("g_sj"));
    // Columns g_sj1 to g_sj5 fill the array places 0 to 4.
    for (int grade = 0; grade < 5; ++grade) in.gradePrices[grade] = cells.number(QStringLiteral("g_sj%1").arg(grade + 1));
    in.retailPrice = cells.number(QStringLiteral("g_lsj"));
    const double minStock = cells.number(QStringLiteral("g_zdkc"));
    // The limit keeps the rounded value inside the range of int, which ends at 2147483647; without
    // it the conversion below could overflow. Halves round away from zero, so 2.5 becomes 3.
    if (std::fabs(minStock) > 1e9) throw ImportRefusal(foundation::badNumberText(captions_.value(QStringLiteral("g_zdkc"))));
    in.minStock = int(std::lround(minStock));
    in.openingQty = cells.number(QStringLiteral("g_kc"));
    in.openingWarehouse = setup_.warehouse;

    // A colour not yet in the list is added with the next serial, its pinyin initials and today's
    // date. A blank colour is skipped, so no nameless entry appears.
    if (!in.colour.isEmpty() && !rowExists(db_, QStringLiteral("SELECT 1 FROM qvd_color WHERE color_name=? LIMIT 1"), {in.colour})) {
        execSql(db_, QStringLiteral("INSERT INTO qvd_color (color_sn, color_name, color_jm, color_date, color_click) VALUES (?, ?, ?, ?, 0)"),
                {foundation::getNextSerial(db_, QStringLiteral("qvd_color"), QStringLiteral("color_sn")), in.colour,
                 foundation::getPinyinInitialsAnsi(in.colour), s_.clock.today()});
    }
    insertGoodsRow(db_, in, number, in.openingQty);
    // Trimmed so that "box " and "box" share one entry in the unit list. The check at the top has
    // already ruled out a unit of blanks only.
    const QString unitName = unit.trimmed();
    if (!rowExists(db_, QStringLiteral("SELECT 1 FROM qvd_dw WHERE dw_name=? LIMIT 1"), {unitName}))
        execSql(db_, QStringLiteral("INSERT INTO qvd_dw (dw_sn, dw_name) VALUES (?, ?)"),
                {foundation::getNextSerial(db_, QStringLiteral("qvd_dw"), QStringLiteral("dw_sn")), unitName});
    // Every imported goods gets its stock row and opening ledger row, a quantity of 0 too.
    bookOpeningStock(db_, s_, number, in);
    numberUsed(number);
    // numberUsed ignores numbers outside the class's prefix, but automatic numbering can run past
    // it. With prefix 1001, after 10019999 comes 10020000, and only this line moves next_ on to
    // 10020001.
    if (setup_.autoNumber) next_ = std::max(next_, number.toLongLong() + 1);
}

// ---- the wizard -----------------------------------------------------------------------------

TF_Spxxgl_Import::TF_Spxxgl_Import(const shell::FormContext& c)
    : ui::ImportWizard(c.db, c.session, c.dm.folder(), goodsImportKind, c.parent), forms_(c.forms)
{
    setObjectName(QStringLiteral("TF_Spxxgl_Import"));
    setWindowTitle(QStringLiteral("导入商品信息"));

    auto* intro = new QWidget(pnlSteps);
    auto* introBox = new QGroupBox(QStringLiteral("导入商品信息"), intro);
    auto* introText = new QLabel(QStringLiteral(
        "本向导把Excel文件中的商品资料导入为新商品，并按期初库存在所选仓库建立期初库存。\n\n"
        "第一步：选择导入类别\n第二步：请选择要导入的字段\n最后选择要导入的商品资料并导入。\n\n"
        "Excel表格的第一行为标题信息,即导入数据的项目名称。"), introBox);
    introText->setWordWrap(true);
    auto* introLayout = new QVBoxLayout(introBox);
    introLayout->addWidget(introText);
    introLayout->addStretch();
    (new QVBoxLayout(intro))->addWidget(introBox);
    // The order of the addLeadingPage calls fixes the page numbers used below: 0 is the
    // introduction, 1 the class page.
    addLeadingPage(intro);

    auto* classPage = new QWidget(pnlSteps);
    auto* classBox = new QGroupBox(QStringLiteral("第一步：选择导入类别"), classPage);
    tvClass = new ui::GoodsClassTree(classBox);
    tvClass->setObjectName(QStringLiteral("tvClass"));
    labClass = new QLabel(QStringLiteral("所选类别："), classBox);
    labClass->setObjectName(QStringLiteral("labClass"));
    auto* oneClass = new QLabel(QStringLiteral("说明：每次只能导入一个类别的商品。"), classBox);
    auto* labCk = new QLabel(QStringLiteral("导入仓库"), classBox);
    comCk = new QComboBox(classBox);
    comCk->setObjectName(QStringLiteral("comCk"));
    labCk->setBuddy(comCk);
    chkAutoNo = new QCheckBox(QStringLiteral("自动编号"), classBox);
    chkAutoNo->setObjectName(QStringLiteral("chkAutoNo"));
    chkAutoNo->setChecked(true);
    chkUniqueName = new QCheckBox(QStringLiteral("商品名称不允许重复"), classBox);
    chkUniqueName->setObjectName(QStringLiteral("chkUniqueName"));
    auto* options = new QHBoxLayout;
    options->addWidget(labCk);
    options->addWidget(comCk, 1);
    options->addWidget(chkAutoNo);
    options->addWidget(chkUniqueName);
    auto* classLayout = new QVBoxLayout(classBox);
    classLayout->addWidget(tvClass, 1);
    classLayout->addWidget(labClass);
    classLayout->addWidget(oneClass);
    classLayout->addLayout(options);
    (new QVBoxLayout(classPage))->addWidget(classBox);
    addLeadingPage(classPage);
    connect(tvClass, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { selectNode(item); });

    auto* cost = new QLabel(QStringLiteral("预设进价 是该商品的成本价"), this);
    cost->setObjectName(QStringLiteral("labCost"));
    cost->setStyleSheet(QStringLiteral("color: red;"));
    // The cast is unchecked, so the base wizard's layout has to be a QVBoxLayout. Index 1 puts the
    // note right after the layout's first item, where it stays visible on every page.
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, cost);
    resize(760, 560);
}

// Spontaneous show events come from the window system, for instance when a minimised window is
// restored. Starting over on those would throw the user back to the first page in the middle of an
// import.
void TF_Spxxgl_Import::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) FormActivate();
    ui::ImportWizard::showEvent(event);
}

// Starts the wizard afresh and fills the warehouse list. An operator bound to warehouses sees only
// those that name him, unless he has the administrator role.
void TF_Spxxgl_Import::FormActivate()
{
    showPage(0);
    startFieldStep();
    foundation::SqlParams params;
    QString where;
    if (s_.operatorWarehouseBound == QLatin1String("1") && s_.operatorRoleNo != QLatin1String(foundation::administratorRole)) {
        // The list names operator numbers each followed by a comma: whole numbers only.
        where = QStringLiteral("where instr(',' || coalesce(ck_asn,''), ',' || ? || ',') > 0");
        // Bound only together with the condition, so the parameters match its single placeholder.
        // For the list "12,5," operator 5 is found as ",5,", while operator 2 is not, because
        // ",2," does not occur.
        params << s_.operatorNo;
    }
    ui::setComboItems(*comCk, ui::codeComboWhereAllItems(db_, QStringLiteral("qvd_ckxx"), QStringLiteral("ck_name"),
                                                         QStringLiteral("ck_sn"), QStringLiteral("id"), where, {}, params));
    // With no warehouse to offer the index stays at -1, and leadingNextAllowed then keeps the user
    // on the class page.
    if (comCk->count() > 0) comCk->setCurrentIndex(0);
    btnNext->setFocus();
}

// Loads the class tree and preselects its first node that has a parent and no children. A
// childless top-level node is passed over here.
void TF_Spxxgl_Import::btnStartClick()
{
    tvClass->load(db_);
    QTreeWidgetItem* leaf = nullptr;
    for (QTreeWidgetItemIterator it(tvClass); *it && !leaf; ++it)
        if ((*it)->childCount() == 0 && (*it)->parent()) leaf = *it;
    showPage(1);
    if (leaf) tvClass->setCurrentItem(leaf);
    // Called directly because setCurrentItem signals only a change of item; with no leaf found, or
    // the leaf already current, the button's state would otherwise not be brought up to date.
    selectNode(tvClass->currentItem());
    tvClass->setFocus();
}

// Only a node without children can be imported into. On any other node the code, cid and label
// keep the values of the last leaf, so classCode_ and classCid_ count only while leafChosen_ is
// true.
void TF_Spxxgl_Import::selectNode(QTreeWidgetItem* item)
{
    leafChosen_ = item && item->childCount() == 0 && !tvClass->selectedSn().isEmpty();
    if (leafChosen_) {
        classCode_ = tvClass->selectedSn();
        classCid_ = tvClass->selectedCid();
        labClass->setText(QStringLiteral("所选类别：") + tvClass->selectedName());
    }
    btnNext->setEnabled(leadingNextAllowed(1));
}

void TF_Spxxgl_Import::leadingNext(int page)
{
    if (page == 0) {
        btnStartClick();
        return;
    }
    startFieldStep();
    showPage(fieldPage());
    btnOpen->setFocus();
}

// The class page needs both a leaf class, which gives the numbers their prefix, and a warehouse,
// into which the opening stock is booked.
bool TF_Spxxgl_Import::leadingNextAllowed(int page) const
{
    return page == 0 || (leafChosen_ && comCk->currentIndex() >= 0);
}

QString TF_Spxxgl_Import::nextCaption(int page) const
{
    return page == 0 ? QStringLiteral("准备开始") : QStringLiteral("下一步");
}

// Looked up once before the labels are made, so that rowLabel can count on from it without a query
// for each row.
void TF_Spxxgl_Import::rowsStarting()
{
    labelNumber_ = foundation::getNextGoodsNo(db_, QString::number(classCid_)).toLongLong();
}

// The number shown is a preview: with labelNumber_ 10010005, listRow 3 shows 10010008. The
// importer picks its own numbers, so rows left out or refused shift the later ones.
QString TF_Spxxgl_Import::rowLabel(const ImportCells& cells, int listRow)
{
    QString number;
    if (chkAutoNo->isChecked()) number = QString::number(labelNumber_ + listRow);
    else number = unquoted(cells.text(QStringLiteral("g_sn")));
    // Dashes stand for a blank number in the sheet; the importer generates one when the row is
    // written.
    if (number.isEmpty()) number = QStringLiteral("------");
    return goodsImportLabel(number, cells.text(QStringLiteral("g_name")));
}

foundation::ImportRowWriter TF_Spxxgl_Import::rowWriter(const QHash<QString, int>& columns)
{
    // The choices are copied now, so later changes to the tree, the combo or the check boxes do
    // not reach a run already started.
    GoodsImportSetup setup{classCode_, classCid_, ui::getComboCode(*comCk, comCk->currentIndex()), chkAutoNo->isChecked(),
                           chkUniqueName->isChecked()};
    // Held by a shared pointer so that copies of the returned function work on the same importer,
    // and with it the same next_.
    auto importer = std::make_shared<GoodsImporter>(db_, s_, std::move(setup), columns, fieldCaptions());
    return [importer](const QStringList& cells) { (*importer)(cells); };
}

} // namespace tarv::masterdata
