#pragma once
// The programs' entry into the shell: the single-instance guard, the splash, the shell's forms.

#include <QString>

#include <memory>

class QLockFile;

namespace tarv::shell {

// Held for the life of the first instance of a program: a lock file named after the program
// ("qmtarvdesk", "qmtarvtill") in the user's runtime folder. A lock left by a program that died
// is taken over.
class SingleInstance {
public:
    explicit SingleInstance(const QString& name);
    ~SingleInstance();
    bool isFirst() const { return first_; }
    static QString lockFilePath(const QString& name);

private:
    std::unique_ptr<QLockFile> lock_;
    bool first_ = false;
};

// Adds the splash's companions both programs open to the form registry: TF_Login, TF_Xtsd,
// TF_PwdModi and TF_Skin.
void registerShellForms();

// The back office from start to end; the result is the process's exit code. A second start
// while the first runs ends at once with 0, showing nothing.
int backOfficeMain(int argc, char** argv);

} // namespace tarv::shell
