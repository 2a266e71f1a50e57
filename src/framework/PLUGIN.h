// The plug-in invoker: calls a method by its exact name in a module and hands it its arguments and
// a result slot as one context object.
//
// Modules on Linux:
//  - a library module (TPluginLibrary) is the shared object "<program folder>/<module name>.so",
//    loaded with QLibrary from the program folder only; its entry points are extern "C" functions
//    of type TPluginProcedure;
//  - a package module (TPluginPackage) is the Qt plug-in "<program folder>/<module name>.so",
//    loaded with QPluginLoader; its entry points are the invokable methods of its root object;
//  - a class module is the module object itself: its invokable methods taking one
//    TPluginMethodContext* serve as entry points. A library or package that is not loaded falls
//    back to them.
// The module name is the module's class name. The program calls LoadModule before the first call.
#pragma once

#include "platform/Classes.h"
#include "platform/VarRec.h"
#include "platform/Variants.h"

#include <QObject>

#include <memory>
#include <string>
#include <vector>

class QLibrary;
class QPluginLoader;

namespace framework {

class TPluginMethodContext;

// An exported entry point of a library module.
extern "C" {
typedef void (*TPluginProcedure)(TPluginMethodContext* context);
}

class EPluginException : public platform::Exception {
public:
    using Exception::Exception;
};

class EPluginExceptionMethodNotFound : public EPluginException {
public:
    using EPluginException::EPluginException;
};

// Root of the invoker's objects. InitializeObject and FinalizeObject are the hooks through which a
// subclass builds and frees its parts: objects are made by NewPluginObject, which calls
// InitializeObject once the object is complete, and freed through TPluginObjectDeleter, which
// calls FinalizeObject while it still is.
class TPluginCustomObject : public platform::TObject {
    PLATFORM_CLASS(TPluginCustomObject, platform::TObject)
public:
    explicit TPluginCustomObject(TPluginCustomObject* owner = nullptr) : m_owner(owner) {}
    TPluginCustomObject* Owner() const { return m_owner; }

    virtual void InitializeObject() {}
    virtual void FinalizeObject() {}

private:
    TPluginCustomObject* m_owner;
};

struct TPluginObjectDeleter {
    void operator()(TPluginCustomObject* object) const;
};

template <class T>
using TPluginObjectPtr = std::unique_ptr<T, TPluginObjectDeleter>;

template <class T, class... Args>
TPluginObjectPtr<T> NewPluginObject(Args&&... args)
{
    TPluginObjectPtr<T> object(new T(std::forward<Args>(args)...));
    object->InitializeObject();
    return object;
}

// An owning list of the invoker's objects.
class TPluginCustomObjectList : public TPluginCustomObject {
    PLATFORM_CLASS(TPluginCustomObjectList, TPluginCustomObject)
public:
    using TPluginCustomObject::TPluginCustomObject;

    TPluginCustomObject* AddItem(TPluginObjectPtr<TPluginCustomObject> item);
    int ItemCount() const { return static_cast<int>(m_items.size()); }
    // Nothing when the list is empty; an index outside it raises EListError.
    TPluginCustomObject* ItemAt(int index) const;
    // Takes the item out and frees it.
    void DeleteItem(const TPluginCustomObject* item);

private:
    std::vector<TPluginObjectPtr<TPluginCustomObject>> m_items;
};

// One argument or result: a variant value, an object or class reference and a raw pointer.
class TPluginValue : public TPluginCustomObject {
    PLATFORM_CLASS(TPluginValue, TPluginCustomObject)
public:
    using TPluginCustomObject::TPluginCustomObject;

    // Clears the value, then takes one element of an open array. Interfaces and wide strings are
    // not supported as arguments.
    void AssignFrom(const platform::TVarRec& element);
    void Clear();

    platform::Variant Value;
    // The object reference; a class reference is kept beside it (only one of the two is set).
    platform::TObject* Object = nullptr;
    const platform::TObject::TClass* Class = nullptr;
    const void* Pointer = nullptr;
};

class TPluginValueList : public TPluginCustomObjectList {
    PLATFORM_CLASS(TPluginValueList, TPluginCustomObjectList)
public:
    using TPluginCustomObjectList::TPluginCustomObjectList;
    TPluginValue* Items(int index) const { return static_cast<TPluginValue*>(ItemAt(index)); }
};

// The listeners of a method; the invoker hands the list to each call and adds none.
class TPluginMethodListenerList : public TPluginCustomObjectList {
    PLATFORM_CLASS(TPluginMethodListenerList, TPluginCustomObjectList)
public:
    using TPluginCustomObjectList::TPluginCustomObjectList;
};

// What an entry point sees: its arguments, its result slot and its method's listeners.
class TPluginMethodContext : public TPluginCustomObject {
    PLATFORM_CLASS(TPluginMethodContext, TPluginCustomObject)
public:
    explicit TPluginMethodContext(TPluginCustomObject* owner = nullptr);

    TPluginValueList& Arguments() { return *m_arguments; }
    TPluginValue& Result() { return *m_result; }
    TPluginMethodListenerList* Listeners() const { return m_listeners; }
    void SetListeners(TPluginMethodListenerList* listeners) { m_listeners = listeners; }

private:
    TPluginObjectPtr<TPluginValueList> m_arguments;
    TPluginObjectPtr<TPluginValue> m_result;
    TPluginMethodListenerList* m_listeners = nullptr;
};

// The result of one call; it lives as long as a reference to it is held.
class IPluginMethodResult {
public:
    virtual ~IPluginMethodResult() = default;
    // Appends one argument per element; their number.
    virtual int SetArguments(const std::vector<platform::TVarRec>& arguments) = 0;
    virtual int SetListeners(TPluginMethodListenerList* listeners) = 0;
    virtual TPluginMethodContext& Context() = 0;
    virtual platform::TObject* ResultObject() = 0;
    virtual const platform::TObject::TClass* ResultClass() = 0;
    virtual std::string ResultString() = 0;
    virtual int ResultInteger() = 0;
    virtual double ResultFloat() = 0;
    // True only when the result is not null and equals true.
    virtual bool ResultBoolean() = 0;
    virtual platform::TDateTime ResultDateTime() = 0;
};

class TPluginMethodResult : public TPluginCustomObject, public IPluginMethodResult {
    PLATFORM_CLASS(TPluginMethodResult, TPluginCustomObject)
public:
    explicit TPluginMethodResult(TPluginCustomObject* owner = nullptr);

    int SetArguments(const std::vector<platform::TVarRec>& arguments) override;
    int SetListeners(TPluginMethodListenerList* listeners) override;
    TPluginMethodContext& Context() override { return *m_context; }
    platform::TObject* ResultObject() override;
    const platform::TObject::TClass* ResultClass() override;
    std::string ResultString() override;
    int ResultInteger() override;
    double ResultFloat() override;
    bool ResultBoolean() override;
    platform::TDateTime ResultDateTime() override;

private:
    TPluginObjectPtr<TPluginMethodContext> m_context;
};

// A method of a module, resolved once: either an exported procedure or an invokable method of an
// object (the module itself, or a package's root object).
class TPluginMethod : public TPluginCustomObject {
    PLATFORM_CLASS(TPluginMethod, TPluginCustomObject)
public:
    TPluginMethod(TPluginCustomObject* owner, std::string name);

    const std::string& Name() const { return m_name; }
    TPluginMethodListenerList& Listeners() { return *m_listeners; }
    bool HasEntry() const { return Procedure != nullptr || Instance != nullptr; }

    // Exported-procedure entry.
    TPluginProcedure Procedure = nullptr;
    // Invokable-method entry: the object and the method's index in its meta-object.
    QObject* Instance = nullptr;
    int MethodIndex = -1;
    // Resolved against the module's class while no module was loaded.
    bool ResolvedWithoutModule = false;

private:
    std::string m_name;
    TPluginObjectPtr<TPluginMethodListenerList> m_listeners;
};

class TPluginMethodList : public TPluginCustomObjectList {
    PLATFORM_CLASS(TPluginMethodList, TPluginCustomObjectList)
public:
    using TPluginCustomObjectList::TPluginCustomObjectList;
    // The method of exactly that name (case-sensitive), or nullptr.
    TPluginMethod* Find(const std::string& name) const;
};

class TPluginPropertyList : public TPluginCustomObjectList {
    PLATFORM_CLASS(TPluginPropertyList, TPluginCustomObjectList)
public:
    using TPluginCustomObjectList::TPluginCustomObjectList;
};

// A module: a class whose invokable methods are entry points, or (subclasses) a loaded library or
// package. Its name is its class name.
class TPluginModule : public QObject, public TPluginCustomObject {
    Q_OBJECT
    PLATFORM_CLASS(TPluginModule, TPluginCustomObject)
public:
    explicit TPluginModule(TPluginCustomObject* owner = nullptr);
    ~TPluginModule() override;

    std::string Name() const { return ClassType()->Name(); }
    TPluginPropertyList& PropertyList() { return *m_properties; }
    TPluginMethodList& MethodList() { return *m_methods; }

    virtual void ModuleHookA() {}
    virtual void ModuleHookB() {}
    virtual void LoadModule() {}
    // Whether a library or package is loaded; a plain class module has none.
    virtual bool ModuleLoaded() const { return false; }

    // The method of that name, resolved on first use (and again when it was resolved against the
    // class before the module was loaded). Raises EPluginExceptionMethodNotFound, and then keeps
    // no method of that name.
    TPluginMethod* GetMethod(const std::string& name);

protected:
    // The module file's path in the program folder.
    std::string ModuleFileName() const;
    // Looks the method up in the loaded module; leaves it without entry when it is not there.
    virtual void ResolveInModule(TPluginMethod& method) {}
    // Finds an invokable method taking one TPluginMethodContext* in the object's class.
    static bool ResolveInvokable(QObject* object, TPluginMethod& method);

private:
    void Resolve(TPluginMethod& method);

    TPluginObjectPtr<TPluginPropertyList> m_properties;
    TPluginObjectPtr<TPluginMethodList> m_methods;
};

class TPluginLibrary : public TPluginModule {
    Q_OBJECT
    PLATFORM_CLASS(TPluginLibrary, TPluginModule)
public:
    explicit TPluginLibrary(TPluginCustomObject* owner = nullptr);
    ~TPluginLibrary() override;

    // Loads "<program folder>/<name>.so" when no library is held; a missing or broken file, or one
    // needing symbols the program lacks, leaves the module without a library.
    void LoadModule() override;
    bool ModuleLoaded() const override;
    const std::string& FileName() const { return m_fileName; }

protected:
    void ResolveInModule(TPluginMethod& method) override;

private:
    std::string m_fileName;
    std::unique_ptr<QLibrary> m_library;
};

class TPluginPackage : public TPluginModule {
    Q_OBJECT
    PLATFORM_CLASS(TPluginPackage, TPluginModule)
public:
    explicit TPluginPackage(TPluginCustomObject* owner = nullptr);
    ~TPluginPackage() override;

    // Loads the Qt plug-in "<program folder>/<name>.so" when none is held; a missing or broken
    // file raises platform::EPackageError.
    void LoadModule() override;
    bool ModuleLoaded() const override;
    const std::string& FileName() const { return m_fileName; }

protected:
    void ResolveInModule(TPluginMethod& method) override;

private:
    std::string m_fileName;
    std::unique_ptr<QPluginLoader> m_loader;
};

// Runs the method with the arguments; the result lives as long as the returned reference.
std::shared_ptr<IPluginMethodResult> InvokeMethod(TPluginModule& module, const std::string& methodName,
                                                  const std::vector<platform::TVarRec>& arguments);
// The result object of the call.
platform::TObject* InvokeForObject(TPluginModule& module, const std::string& methodName,
                                   const std::vector<platform::TVarRec>& arguments);

}  // namespace framework
