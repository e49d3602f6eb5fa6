#pragma once
// 商品拆分捆绑: a carton split into its pieces, pieces made into a gift box. Two entry pages, the
// splits and bundles that wait for their audit, and the audited ones queried and cancelled.

#include "shell/shell.h"
#include "ui/formkit.h"

class QTabWidget;

namespace tarv::ui {
class PendingTab;
class QueryTab;
} // namespace tarv::ui

namespace tarv::stock {

class PartEntryPage;

class TF_Cfkb : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Cfkb(const shell::FormContext& c);

    void FormActivate() override;

    QTabWidget* cxPage = nullptr;
    PartEntryPage* split = nullptr;  // cxTab1
    PartEntryPage* bundle = nullptr; // cxTab2
    ui::PendingTab* splitPending = nullptr;
    ui::PendingTab* bundlePending = nullptr;
    ui::QueryTab* splitQuery = nullptr;
    ui::QueryTab* bundleQuery = nullptr;

public slots:
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    PartEntryPage* currentEntry() const;

    foundation::Db& db_;
    foundation::Session& s_;
    shell::FormRegistry& forms_;
    bool closing_ = false;
};

} // namespace tarv::stock
