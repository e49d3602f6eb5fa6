/*
 * Sets one price column of many goods to another price column times a factor, in a single UPDATE.
 * The dialog offers the columns in two combo boxes filled from the lists below, and the chosen
 * positions are passed on as indexes into those same lists. FormActivate takes the class from the
 * goods list window's current row, and that class limits the update unless all goods are chosen.
 */
#include "masterdata/spxxgl_pfj.h"

#include "foundation/db/dbo.h"
#include "masterdata/spxxgl.h"
#include "ui/currencyedit.h"
#include "ui/formactions.h"
#include "ui/formkit.h"
#include "ui/grid/grid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarv::masterdata {

// The position in this list is the target index of a WholesaleDefinition and the combo box item
// alike. The first entry is the one preselected.
const std::vector<PriceColumn> wholesaleTargets = {
    {"一级批发价", "g_sj1"}, {"二级批发价", "g_sj2"}, {"三级批发价", "g_sj3"}, {"四级批发价", "g_sj4"},
    {"五级批发价", "g_sj5"}, {"零售价", "g_lsj"},     {"预设售价", "g_sj"},
};

// Longer than the targets and in a different order, so an index of one list must not be used with
// the other. The purchase and cost prices can be read from here but not written.
const std::vector<PriceColumn> wholesaleSources = {
    {"预设售价", "g_sj"},  {"一级批发价", "g_sj1"}, {"二级批发价", "g_sj2"}, {"三级批发价", "g_sj3"},
    {"四级批发价", "g_sj4"}, {"五级批发价", "g_sj5"}, {"零售价", "g_lsj"},     {"预设进价", "g_jj"},
    {"上次进价", "g_scjj"}, {"成本均价", "g_pjjj"},
};

namespace {

const std::vector<ui::FormAction<TF_Spxxgl_Pfj>> pfjActions = {
    {.control = "btnSave", .keys = {Qt::Key_F5}, .run = &TF_Spxxgl_Pfj::btnSaveClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Spxxgl_Pfj::btnExitClick},
};

QComboBox* priceCombo(const char* name, const std::vector<PriceColumn>& items, QWidget* parent)
{
    auto* b = new QComboBox(parent);
    b->setObjectName(QString::fromLatin1(name));
    for (const PriceColumn& p : items) b->addItem(QString::fromUtf8(p.caption));
    return b;
}

} // namespace

int defineWholesalePrices(foundation::Db& db, const WholesaleDefinition& d)
{
    // Column names cannot be bound as parameters, so they go into the statement's text, taken from
    // the fixed lists. at() throws for an index outside the list, including the -1 of a combo box
    // without a selection.
    const QString target = foundation::plainName(QString::fromLatin1(wholesaleTargets.at(std::size_t(d.target)).column));
    const QString source = foundation::plainName(QString::fromLatin1(wholesaleSources.at(std::size_t(d.source)).column));
    // A missing source price counts as 0. The source may be the target itself: 10 times 1.1 gives
    // 11, and saving once more gives 12.1.
    QString sql = QStringLiteral("UPDATE qvd_goods SET %1=COALESCE(%2,0)*?").arg(target, source);
    foundation::SqlParams values{d.factor};
    if (!d.allGoods) {
        // Compares for equality, so goods filed under a subclass with its own code are left alone.
        // Goods whose class is NULL compare as having an empty one.
        sql += QStringLiteral(" WHERE COALESCE(gc_sn,'')=?");
        values << d.classCode;
    }
    foundation::Transaction t(db);
    const int changed = foundation::execSql(db, sql, values);
    t.commit();
    return changed;
}

TF_Spxxgl_Pfj::TF_Spxxgl_Pfj(const shell::FormContext& c)
    : ui::FormDialog(c.parent), db_(c.db), forms_(c.forms)
{
    setObjectName(QStringLiteral("TF_Spxxgl_Pfj"));
    setWindowTitle(QStringLiteral("批量定义批发价"));

    comJb = priceCombo("comJb", wholesaleTargets, this);
    comSource = priceCombo("comSource", wholesaleSources, this);
    txs = new ui::CurrencyEdit(this);
    txs->setObjectName(QStringLiteral("txs"));
    // Four decimals allow factors such as 0.8575.
    txs->setDecimals(4);
    txs->setMaxLength(10);
    comFw = new QComboBox(this);
    comFw->setObjectName(QStringLiteral("comFw"));
    comFw->addItems({QStringLiteral("当前类别"), QStringLiteral("全部商品")});
    labClass = new QLabel(this);
    labClass->setObjectName(QStringLiteral("labClass"));
    btnSave = ui::actionButton("btnSave", "保存(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("批发价级别："), this), 0, 0);
    fields->addWidget(comJb, 0, 1, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("批发价="), this), 1, 0);
    fields->addWidget(comSource, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("×"), this), 1, 2);
    fields->addWidget(txs, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("批发价定义范围："), this), 2, 0);
    fields->addWidget(comFw, 2, 1, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("当前类别："), this), 3, 0);
    fields->addWidget(labClass, 3, 1, 1, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(ui::buttonRow({btnSave, btnExit}));

    auto* actions = new ui::FormActions(*this, pfjActions);
    actions->setEnterMovesOn(true);
}

void TF_Spxxgl_Pfj::FormActivate()
{
    // Index 0 stands for the first target, the first source and the current class, so the wider
    // range of all goods has to be chosen on purpose.
    for (QComboBox* b : {comJb, comSource, comFw}) b->setCurrentIndex(0);
    txs->setValue(1);
    classCode_.clear();
    QString className;
    // The class is that of the goods in the list's current row, not of a node in a class tree.
    // Without an open list window, or with an empty list, code and name both stay empty.
    if (auto* list = dynamic_cast<TF_Spxxgl*>(forms_.existing(QStringLiteral("TF_Spxxgl"))); list && list->cxGrid->rowCount() > 0) {
        const ui::GridRow row = list->cxGrid->current();
        classCode_ = row.text(QStringLiteral("gc_sn"));
        className = row.text(QStringLiteral("gc_name"));
    }
    labClass->setText(className);
    comJb->setFocus();
}

void TF_Spxxgl_Pfj::btnSaveClick()
{
    // Index 1 of comFw is the second item added in the constructor, all goods; the class code is
    // then passed but not used.
    defineWholesalePrices(db_, {.target = comJb->currentIndex(),
                                .source = comSource->currentIndex(),
                                .factor = txs->value(),
                                .allGoods = comFw->currentIndex() == 1,
                                .classCode = classCode_});
    accept();
}

void TF_Spxxgl_Pfj::btnExitClick()
{
    reject();
}

} // namespace tarv::masterdata
