/*
 * Turns the rows of an imported sheet into customers or suppliers. The wizard hands the column
 * mapping to rowWriter, which builds one PartnerImporter for the run and returns a function that
 * feeds it a row at a time. The importer checks the row, settles its type and passes a
 * PartnerInput to addPartner; a row that cannot be taken leaves as an ImportRefusal. PartnerKind
 * supplies the table and field names, so both kinds share one course and part ways just over the
 * type.
 */
#include "masterdata/partnerimport.h"

#include "foundation/db/dbo.h"
#include "foundation/services/serials.h"

#include <QShowEvent>

namespace tarv::masterdata {

using foundation::getScalar;
using foundation::ImportCells;
using foundation::ImportRefusal;

namespace {

const ui::ImportWizardKind customerImportKind = {
    .table = "qvd_khxx",
    .fieldsTitle = "请选择要导入的字段",
    .nameField = "kh_name",
    .rowsTitle = "选择要导入的客户",
    .rowsCountCaption = "选择要导入的 客户资料（共",
    .labelCaption = "客户名称",
    .rowsNote = "说明：不能导入重复的客户名称",
    .templateFile = "模板文件/客户模板.xlsx",
    .untickClearsField = false,
    .unlistedCountFailed = true,
};

const ui::ImportWizardKind supplierImportKind = {
    .table = "qvd_ghsxx",
    .fieldsTitle = "请选择要导入的字段",
    .nameField = "ghs_name",
    .rowsTitle = "选择要导入的 供货商",
    .rowsCountCaption = "选择要导入的 供货商资料（共",
    .labelCaption = "供货商名称",
    .rowsNote = "说明：不能导入重复的供货商名称",
    .templateFile = "模板文件/供货商模板.xlsx",
    .untickClearsField = true,
    .unlistedCountFailed = true,
};

// The type code given to a customer whose sheet row names no type, or one that qvd_khtype does not
// hold.
constexpr auto defaultCustomerType = "1000";

} // namespace

// The database, session and kind are held by reference and must outlive the importer; the column
// and caption maps are its own.
PartnerImporter::PartnerImporter(foundation::Db& db, const foundation::Session& s, const PartnerKind& kind,
                                 QHash<QString, int> columns, QHash<QString, QString> captions)
    : db_(db), s_(s), kind_(kind), columns_(std::move(columns)), captions_(std::move(captions))
{
    // Read once per import instead of once per row. Suppliers have no fallback type, so the name
    // stays empty for them.
    if (kind_.customer)
        defaultTypeName_ = getScalar(db_, QStringLiteral("SELECT kt_name FROM qvd_khtype WHERE kt_sn=?"), {QString::fromLatin1(defaultCustomerType)});
}

void PartnerImporter::operator()(const QStringList& row)
{
    const ImportCells cells(row, columns_, captions_);
    const auto field = [this](const char* name) { return kind_.column(name); };
    // Checked as it is stored, so a long name cannot slip past its twin.
    const QString name = cells.text(field("name")).left(128);
    // BINARY collation compares exactly, so "Abc" and "ABC" count as two different names. An empty
    // result means the name is free.
    if (!getScalar(db_, QStringLiteral("SELECT 1 FROM %1 WHERE %2=? COLLATE BINARY LIMIT 1").arg(QLatin1String(kind_.table), kind_.nameColumn()),
                   {name})
             .isEmpty())
        throw ImportRefusal(QStringLiteral("导入失败,") + QString::fromUtf8(kind_.word) + QStringLiteral("已经存在!"));
    const QString amount = cells.text(field("lwje"));
    // Tested before the type step, because a supplier row may add a new type there. The refusal
    // quotes the caption held for the amount field.
    if (!parseOpeningAmount(amount)) throw ImportRefusal(foundation::badNumberText(captions_.value(field("lwje"))));

    PartnerInput in;
    in.imported = true;
    in.name = name;
    in.contact = cells.text(field("lxr"));
    in.tele = cells.text(field("tele"));
    in.address = cells.text(field("address"));
    in.note = cells.text(field("note"));
    in.zone = cells.text("z_name");
    in.opening = amount;
    in.openingNote = kind_.customer ? QStringLiteral("导入时应收款") : QStringLiteral("导入时应付款");
    if (kind_.customer) {
        const QString type = cells.text(QStringLiteral("kt_name")).left(16);
        // Customer types are looked up, not created: of several with one name the lowest id wins.
        // A cell "VIP" that matches nothing ends as code "1000" with the default type's name, not
        // with "VIP".
        in.typeCode = type.isEmpty() ? QString() : getScalar(db_, QStringLiteral("SELECT kt_sn FROM qvd_khtype WHERE kt_name=? ORDER BY id LIMIT 1"), {type});
        in.typeName = type;
        if (in.typeCode.isEmpty()) {
            in.typeCode = QString::fromLatin1(defaultCustomerType);
            in.typeName = defaultTypeName_;
        }
    } else {
        // Supplier types go by name, and a name not yet in qvd_ghstype is added under the next
        // gt_sn. The cut to 16 characters comes first, so the lookup, the insert and the partner
        // use the same text.
        in.typeName = cells.text(QStringLiteral("gt_name")).left(16);
        if (!in.typeName.isEmpty() &&
            getScalar(db_, QStringLiteral("SELECT 1 FROM qvd_ghstype WHERE gt_name=? LIMIT 1"), {in.typeName}).isEmpty())
            foundation::execSql(db_, QStringLiteral("INSERT INTO qvd_ghstype (gt_sn, gt_name, gt_default) VALUES (?, ?, 0)"),
                                {foundation::getNextSerial(db_, QStringLiteral("qvd_ghstype"), QStringLiteral("gt_sn")), in.typeName});
    }
    const PartnerSaved saved = addPartner(db_, s_, kind_, in);
    if (!saved.ok()) throw ImportRefusal(QStringLiteral("导入失败,") + saved.refusal);
}

PartnerImportWizard::PartnerImportWizard(const shell::FormContext& c, const PartnerKind& kind, const ui::ImportWizardKind& wizardKind)
    : ui::ImportWizard(c.db, c.session, c.dm.folder(), wizardKind, c.parent), partner_(kind)
{
}

void PartnerImportWizard::showEvent(QShowEvent* event)
{
    // A show made by the program restarts the wizard at its first page, so a window opened again
    // does not resume where it was left. A spontaneous show, such as restoring a minimised window,
    // keeps the user's place.
    if (!event->spontaneous()) {
        showPage(0);
        startFieldStep();
    }
    ui::ImportWizard::showEvent(event);
}

foundation::ImportRowWriter PartnerImportWizard::rowWriter(const QHash<QString, int>& columns)
{
    // Shared ownership lets copies of the returned function use one importer, which lives until
    // the last copy is gone.
    auto importer = std::make_shared<PartnerImporter>(db_, s_, partner_, columns, fieldCaptions());
    return [importer](const QStringList& cells) { (*importer)(cells); };
}

TF_Khgl_Import::TF_Khgl_Import(const shell::FormContext& c) : PartnerImportWizard(c, customerKind, customerImportKind)
{
    setObjectName(QStringLiteral("TF_Khgl_Import"));
    setWindowTitle(QStringLiteral("导入客户数据"));
}

TF_Ghsgl_Import::TF_Ghsgl_Import(const shell::FormContext& c) : PartnerImportWizard(c, supplierKind, supplierImportKind)
{
    setObjectName(QStringLiteral("TF_Ghsgl_Import"));
    setWindowTitle(QStringLiteral("导入供货商信息"));
}

} // namespace tarv::masterdata
