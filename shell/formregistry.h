#pragma once
// The forms the menus open, by class name: each module adds a factory for its forms at start-up;
// a registry makes each form on first use and keeps it, so a form opened again is the same
// instance in the state it was closed in.

#include "foundation/db/datamodule.h"
#include "foundation/services/session.h"

#include <QHash>
#include <QPointer>
#include <QStringList>

#include <functional>

class QDialog;
class QWidget;

namespace tarv::shell {

class FormRegistry;

// What a form is made with.
struct FormContext {
    foundation::TF_DataModule& dm;
    foundation::Db& db;
    foundation::Session& session;
    FormRegistry& forms; // for the forms a form opens itself
    QWidget* parent;
};

using FormFactory = std::function<QDialog*(const FormContext&)>;

class FormRegistry {
public:
    // The program-wide list of form classes; adding a class again replaces its factory.
    static void add(const QString& formClass, FormFactory factory);
    static void remove(const QString& formClass);
    static bool isRegistered(const QString& formClass);
    // Every class added, in no particular order.
    static QStringList registered();

    // The forms are made as children of `owner` (none: the registry deletes them itself).
    FormRegistry(foundation::TF_DataModule& dm, foundation::Session& s, QWidget* owner);
    ~FormRegistry();
    FormRegistry(const FormRegistry&) = delete;
    FormRegistry& operator=(const FormRegistry&) = delete;

    // The kept instance, made now when there is none yet; nullptr for a class nobody added.
    QDialog* form(const QString& formClass);
    template <class T>
    T* form(const QString& formClass) { return dynamic_cast<T*>(form(formClass)); }
    // The instance when it was made, else nullptr.
    QDialog* existing(const QString& formClass) const;

    // Shows the form modally through execModal; -1 for a class nobody added.
    int exec(const QString& formClass);

    foundation::TF_DataModule& dataModule() { return dm_; }
    foundation::Session& session() { return session_; }

private:
    foundation::TF_DataModule& dm_;
    foundation::Session& session_;
    QWidget* owner_;
    QHash<QString, QPointer<QDialog>> forms_;
};

} // namespace tarv::shell
