#pragma once
// 导入会员信息: new members of one class and card type from the rows of a workbook whose captions
// name member fields. Birthdays and join dates are stored as yyyy-MM-dd whatever form the sheet
// gives them in (a date cell's serial number, 2020/1/5), so the birthday list finds them.

#include "foundation/imports/imports.h"
#include "foundation/services/session.h"
#include "shell/formregistry.h"
#include "ui/import/importwizard.h"

#include <QSet>

#include <optional>

class QCheckBox;
class QComboBox;

namespace tarv::members {

struct MemberImportSetup {
    QString classNo, schemeNo; // hl_sn, hh_sn
    bool autoNumber = true;
    bool uniqueNames = false;
};

inline constexpr auto importNoNameText = "导入失败,会员名称不能为空!";
inline constexpr auto importCardTakenText = "导入失败,会员卡号不能重复!";
inline constexpr auto importMemberNameTakenText = "导入失败,会员名称已经存在!";
// The stored-value movement of a member imported with a value on the card.
inline constexpr auto importedValueKind = "会员导入";
inline constexpr auto importedValueNote = "导入会员信息时的卡内金额";

// A date cell as the sheet gives it: a serial number of the spreadsheet's calendar, or year,
// month and day separated by -, / or . (or eight digits); nothing for anything else.
std::optional<QString> importDate(const QString& cell);

// Writes the member of one sheet row at a time, with the movement of the value its card brings;
// with automatic numbers the card numbers count on from the greatest six-digit one.
class MemberImporter {
public:
    MemberImporter(foundation::Db& db, const foundation::Session& s, MemberImportSetup setup, QHash<QString, int> columns);

    // Throws ImportRefusal; the caller undoes what a refused row wrote.
    void operator()(const QStringList& cells);
    // The remark of the row written last, empty when none.
    QString note() const { return note_; }

private:
    void bookOpeningValue(const QString& memberNo, double value);

    foundation::Db& db_;
    const foundation::Session& s_;
    MemberImportSetup setup_;
    QHash<QString, int> columns_;
    QHash<QString, QString> captions_;
    QString note_;
    qint64 nextSerial_ = 0, nextCard_ = 0;
    QString openingNumber_; // XF number of the import's opening movements, taken with the first
    // The members' names as the table compares them (letter case ignored), read once: the table
    // has no index on names, and a search per row would make a large import slow.
    std::optional<QSet<QString>> names_;
};

class TF_Hygl_Import : public ui::ImportWizard {
    Q_OBJECT
public:
    explicit TF_Hygl_Import(const shell::FormContext& c);

    QComboBox* comHyfl = nullptr;
    QComboBox* comHyyh = nullptr;
    QCheckBox* chkAutoNo = nullptr;
    QCheckBox* chkUniqueName = nullptr;

    void FormActivate();

protected:
    void showEvent(QShowEvent* event) override;
    void leadingNext(int page) override;
    bool leadingNextAllowed(int page) const override;
    void rowsStarting() override;
    QString rowLabel(const foundation::ImportCells& cells, int listRow) override;
    foundation::ImportRowWriter rowWriter(const QHash<QString, int>& columns) override;
    QString rowNote() const override;
    void importFinished() override;

private:
    std::shared_ptr<MemberImporter> importer_;
    qint64 labelNumber_ = 0;
};

} // namespace tarv::members
