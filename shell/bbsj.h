#pragma once
// 报表设计: a button for each print template of the report folder; each opens the designer on
// its file, which saves back under the same name. The designer offers the variables and fields
// the template is printed with, as the shipped layout and the current one use them.

#include "platform/report/designer.h"
#include "shell/shell.h"

#include <QDialog>

#include <functional>
#include <vector>

namespace tarv::shell {

struct ReportTemplateButton {
    const char* control;
    const char* caption;
    const char* name; // report/<name>.rpt.json
    bool hidden = false;
};
const std::vector<ReportTemplateButton>& reportTemplateButtons();

// The names the layouts at these paths print (variables, and fields by dataset, the line dataset
// frxDBDataset1 always among them), with a filler of made-up values for the designer's preview.
// A missing or damaged file adds nothing.
platform::report::DesignerSources designerSources(const QStringList& templatePaths);

class TF_Bbsj : public QDialog {
    Q_OBJECT
public:
    explicit TF_Bbsj(const FormContext& c);

    // The designer on report/<name>.rpt.json, loaded afresh each time.
    void design(const QString& name);
    void btnExitClick();

    // How the designer is opened on a path; tests replace it.
    std::function<void(const QString& path, const platform::report::DesignerSources& sources)> designer;

private:
    const foundation::ProgramFolder& folder_;
};

} // namespace tarv::shell
