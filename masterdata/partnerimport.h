#pragma once
// The customer and supplier imports: new partners from the rows of a workbook whose captions name
// partner fields, each with its opening receivable or payable.

#include "masterdata/partners.h"
#include "shell/shell.h"
#include "ui/import/importwizard.h"

namespace tarv::masterdata {

// Writes the partner of one sheet row; throws ImportRefusal for a name already there or an
// amount that is no number.
class PartnerImporter {
public:
    PartnerImporter(foundation::Db& db, const foundation::Session& s, const PartnerKind& kind, QHash<QString, int> columns,
                    QHash<QString, QString> captions);
    void operator()(const QStringList& cells);

private:
    foundation::Db& db_;
    const foundation::Session& s_;
    const PartnerKind& kind_;
    QHash<QString, int> columns_;
    QHash<QString, QString> captions_;
    QString defaultTypeName_;
};

class PartnerImportWizard : public ui::ImportWizard {
    Q_OBJECT
public:
    PartnerImportWizard(const shell::FormContext& c, const PartnerKind& kind, const ui::ImportWizardKind& wizardKind);

protected:
    void showEvent(QShowEvent* event) override;
    foundation::ImportRowWriter rowWriter(const QHash<QString, int>& columns) override;

private:
    const PartnerKind& partner_;
};

class TF_Khgl_Import : public PartnerImportWizard {
    Q_OBJECT
public:
    explicit TF_Khgl_Import(const shell::FormContext& c);
};

class TF_Ghsgl_Import : public PartnerImportWizard {
    Q_OBJECT
public:
    explicit TF_Ghsgl_Import(const shell::FormContext& c);
};

} // namespace tarv::masterdata
