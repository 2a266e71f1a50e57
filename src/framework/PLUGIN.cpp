/*
 * Calls plug-in methods by name and passes each call one context object. InvokeMethod asks the
 * module's GetMethod for a cached TPluginMethod. Resolve fills that method either from the loaded
 * library or package (ResolveInModule) or from the module's own meta-object (ResolveInvokable).
 * InvokeMethod then builds a TPluginMethodResult whose context holds the converted arguments, the
 * method's listener list and an empty result slot, and runs the procedure or the invokable method.
 * Objects are made by NewPluginObject and freed by TPluginObjectDeleter. The owner pointers passed
 * to constructors do not own anything: only the unique_ptrs and lists do.
 */
#include "framework/PLUGIN.h"

#include "platform/Files.h"

#include <QLibrary>
#include <QMetaMethod>
#include <QPluginLoader>
#include <QScopeGuard>

namespace framework {

namespace {

std::string ClassNameOf(const platform::TObject& object) { return object.ClassType()->Name(); }

}  // namespace

// FinalizeObject must run before delete: inside a destructor a virtual call reaches only the class
// being destroyed, so subclasses could not free their parts there.
void TPluginObjectDeleter::operator()(TPluginCustomObject* object) const
{
    object->FinalizeObject();
    delete object;
}

// ---- lists ----------------------------------------------------------------------------------

TPluginCustomObject* TPluginCustomObjectList::AddItem(TPluginObjectPtr<TPluginCustomObject> item)
{
    // The list takes ownership. The returned pointer stays valid until DeleteItem or the list's
    // destruction, because vector growth moves only the unique_ptrs, not the objects.
    m_items.push_back(std::move(item));
    return m_items.back().get();
}

TPluginCustomObject* TPluginCustomObjectList::ItemAt(int index) const
{
    // On an empty list every index, even a negative one, gives nullptr. On a three-item list,
    // ItemAt(5) raises EListError with "(5)".
    if (m_items.empty()) return nullptr;
    if (index < 0 || index >= ItemCount())
        throw platform::EListError("List index out of bounds (" + std::to_string(index) + ")");
    return m_items[static_cast<size_t>(index)].get();
}

void TPluginCustomObjectList::DeleteItem(const TPluginCustomObject* item)
{
    // Items are matched by address, and each match is freed through the deleter. A pointer that is
    // not in the list changes nothing.
    std::erase_if(m_items, [item](const auto& p) { return p.get() == item; });
}

TPluginMethod* TPluginMethodList::Find(const std::string& name) const
{
    // Linear, case-sensitive scan. The static_cast assumes that every item of this list is a
    // TPluginMethod.
    for (int i = 0; i < ItemCount(); ++i) {
        auto* method = static_cast<TPluginMethod*>(ItemAt(i));
        if (method->Name() == name) return method;
    }
    return nullptr;
}

// ---- values ---------------------------------------------------------------------------------

void TPluginValue::Clear()
{
    // All four members are reset so that AssignFrom leaves exactly the one it sets.
    Value = platform::Variant::Null();
    Object = nullptr;
    Class = nullptr;
    Pointer = nullptr;
}

void TPluginValue::AssignFrom(const platform::TVarRec& element)
{
    using namespace platform;
    Clear();
    // For example, a vtInteger element 7 leaves Value holding int 7 with Object, Class and Pointer
    // null. A vtWideChar is kept as a varWord number, not as text. Any type not listed here
    // raises.
    switch (element.VType()) {
    case vtInteger: Value = Variant(static_cast<int>(element.AsInteger())); break;
    case vtBoolean: Value = Variant(element.AsInteger() != 0); break;
    case vtChar:
    case vtString:
    case vtAnsiString:
    // A character pointer passes its whole text: the callee cannot tell a pointer from a string.
    case vtPChar: Value = Variant(QString::fromStdString(element.AsText())); break;
    case vtExtended: Value = Variant(static_cast<double>(element.AsExtended())); break;
    case vtPointer: Pointer = element.AsPointer(); break;
    case vtObject: Object = element.AsObject(); break;
    case vtClass: Class = element.AsClass(); break;
    case vtWideChar: Value = Variant::FromInteger(element.AsInteger(), varWord); break;
    // Like the character pointer, the whole text.
    case vtPWideChar: Value = Variant::FromWide(QString::fromStdU16String(element.AsWideText())); break;
    case vtCurrency: Value = Variant(element.AsCurrency()); break;
    case vtVariant: Value = element.AsVariant(); break;
    case vtInt64: Value = Variant(static_cast<long long>(element.AsInteger())); break;
    default:
        // ClassNameOf(*this) puts this value's own class name into the message.
        throw Exception("MAPE (" + ClassNameOf(*this) + "): Valor não suportado como argumento!");
    }
}

// ---- context and result ---------------------------------------------------------------------

TPluginMethodContext::TPluginMethodContext(TPluginCustomObject* owner)
    : TPluginCustomObject(owner),
      m_arguments(NewPluginObject<TPluginValueList>(this)),
      m_result(NewPluginObject<TPluginValue>(this))
{
}

// The context is owned here with this result as its owner. Its listeners stay null until
// SetListeners.
TPluginMethodResult::TPluginMethodResult(TPluginCustomObject* owner)
    : TPluginCustomObject(owner), m_context(NewPluginObject<TPluginMethodContext>(this))
{
}

int TPluginMethodResult::SetArguments(const std::vector<platform::TVarRec>& arguments)
{
    for (const platform::TVarRec& element : arguments) {
        // Each value is owned by the context's argument list. A second call appends to the
        // arguments already there, and the return value counts only this call's elements.
        auto value = NewPluginObject<TPluginValue>(&m_context->Arguments());
        value->AssignFrom(element);
        m_context->Arguments().AddItem(std::move(value));
    }
    return static_cast<int>(arguments.size());
}

int TPluginMethodResult::SetListeners(TPluginMethodListenerList* listeners)
{
    m_context->SetListeners(listeners);
    // Returns 0 for a null list. The list is shared, not copied.
    return listeners ? listeners->ItemCount() : 0;
}

platform::TObject* TPluginMethodResult::ResultObject() { return m_context->Result().Object; }

const platform::TObject::TClass* TPluginMethodResult::ResultClass() { return m_context->Result().Class; }

std::string TPluginMethodResult::ResultString() { return m_context->Result().Value.ToString().toStdString(); }

int TPluginMethodResult::ResultInteger() { return m_context->Result().Value.ToInt(); }

double TPluginMethodResult::ResultFloat() { return m_context->Result().Value.ToDouble(); }

bool TPluginMethodResult::ResultBoolean()
{
    const platform::Variant& value = m_context->Result().Value;
    // Null is tested first, so a null result gives false without being compared.
    return !value.IsNull() && value == platform::Variant(true);
}

platform::TDateTime TPluginMethodResult::ResultDateTime() { return m_context->Result().Value.ToDateTime(); }

// ---- methods and modules --------------------------------------------------------------------

TPluginMethod::TPluginMethod(TPluginCustomObject* owner, std::string name)
    : TPluginCustomObject(owner), m_name(std::move(name)), m_listeners(NewPluginObject<TPluginMethodListenerList>(this))
{
}

// Both lists are owned by the module. The method list caches every method resolved by GetMethod.
TPluginModule::TPluginModule(TPluginCustomObject* owner)
    : TPluginCustomObject(owner),
      m_properties(NewPluginObject<TPluginPropertyList>(this)),
      m_methods(NewPluginObject<TPluginMethodList>(this))
{
}

TPluginModule::~TPluginModule() = default;

// A module class named TReports gives ProgramFolder() followed by "TReports.so".
std::string TPluginModule::ModuleFileName() const
{
    // Only the program folder: a module found in the current folder could be anyone's.
    return platform::ProgramFolder() + Name() + ".so";
}

TPluginMethod* TPluginModule::GetMethod(const std::string& name)
{
    TPluginMethod* method = m_methods->Find(name);
    // A cached method is returned unless it was resolved against the class and a module has been
    // loaded since. Found and resolved against the module: returned. Found against the class with
    // no module loaded: returned. Found against the class with a module now loaded: reset and
    // resolved again.
    if (method && !(method->ResolvedWithoutModule && ModuleLoaded())) return method;
    if (method) {
        // Resolved against the class before the module was loaded: the module's entry wins now.
        method->Procedure = nullptr;
        method->Instance = nullptr;
        method->MethodIndex = -1;
        method->ResolvedWithoutModule = false;
    } else {
        // A new entry is appended with the module as its owner. The guard below removes it if
        // resolving fails.
        method = static_cast<TPluginMethod*>(m_methods->AddItem(NewPluginObject<TPluginMethod>(this, name)));
    }
    // A failed lookup leaves nothing behind, so the next call reports it again.
    auto forgetOnFailure = qScopeGuard([this, method] { m_methods->DeleteItem(method); });
    // Resolve raises EPluginExceptionMethodNotFound. The guard then deletes even a previously
    // cached, class-resolved entry, so a failed re-resolution leaves no method of that name.
    Resolve(*method);
    forgetOnFailure.dismiss();
    return method;
}

void TPluginModule::Resolve(TPluginMethod& method)
{
    // Once a module is loaded, only the module is searched and the class's own invokable methods
    // are ignored.
    if (ModuleLoaded()) {
        ResolveInModule(method);
    } else {
        method.ResolvedWithoutModule = ResolveInvokable(this, method);
    }
    // HasEntry needs Procedure or Instance. A symbol that QLibrary cannot resolve leaves Procedure
    // null, so the call raises here.
    if (!method.HasEntry())
        throw EPluginExceptionMethodNotFound("MAPE (" + ClassNameOf(method) + "): Método \"" + method.Name() +
                                             "\" não encontrado no módulo \"" + Name() + "\"!");
}

bool TPluginModule::ResolveInvokable(QObject* object, TPluginMethod& method)
{
    const QMetaObject* meta = object->metaObject();
    // methodCount includes inherited methods. The first one that matches the name and the
    // one-context-pointer signature wins, and signals and constructors are skipped.
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod candidate = meta->method(i);
        if (candidate.methodType() != QMetaMethod::Method && candidate.methodType() != QMetaMethod::Slot) continue;
        if (candidate.name().toStdString() != method.Name()) continue;
        if (candidate.parameterCount() != 1 ||
            candidate.parameterMetaType(0) != QMetaType::fromType<TPluginMethodContext*>())
            continue;
        // The index is the absolute meta-object index, which is what QMetaObject::metacall expects
        // for InvokeMetaMethod.
        method.Instance = object;
        method.MethodIndex = i;
        return true;
    }
    return false;
}

// ---- library --------------------------------------------------------------------------------

TPluginLibrary::TPluginLibrary(TPluginCustomObject* owner) : TPluginModule(owner) {}

TPluginLibrary::~TPluginLibrary()
{
    // The unique_ptr destroys the QLibrary after this body. Cached Procedure pointers must not be
    // called after this point.
    if (m_library) m_library->unload();
}

void TPluginLibrary::LoadModule()
{
    if (ModuleLoaded()) return;
    // The path is kept even when loading fails, so FileName shows the path that was tried.
    m_fileName = ModuleFileName();
    auto library = std::make_unique<QLibrary>(QString::fromStdString(m_fileName));
    // Every symbol bound now: a library that needs what the program lacks is refused here
    // instead of ending the process at its first call.
    library->setLoadHints(QLibrary::ResolveAllSymbolsHint);
    // A missing file is no error here: the module then answers with its class's methods.
    if (library->load()) m_library = std::move(library);
}

bool TPluginLibrary::ModuleLoaded() const { return m_library != nullptr; }

void TPluginLibrary::ResolveInModule(TPluginMethod& method)
{
    // The name is used as an unmangled symbol, so it must match the extern "C" export exactly. A
    // missing symbol gives null.
    method.Procedure = reinterpret_cast<TPluginProcedure>(m_library->resolve(method.Name().c_str()));
}

// ---- package --------------------------------------------------------------------------------

TPluginPackage::TPluginPackage(TPluginCustomObject* owner) : TPluginModule(owner) {}

TPluginPackage::~TPluginPackage()
{
    if (m_loader) m_loader->unload();
}

void TPluginPackage::LoadModule()
{
    // A held plug-in is never reloaded.
    if (ModuleLoaded()) return;
    m_fileName = ModuleFileName();
    auto loader = std::make_unique<QPluginLoader>(QString::fromStdString(m_fileName));
    loader->setLoadHints(QLibrary::ResolveAllSymbolsHint);
    // Unlike a library, a package that does not load, or whose root object cannot be created,
    // raises. The loader is stored only on success, so ModuleLoaded stays false after a failure.
    if (!loader->load() || !loader->instance())
        throw platform::EPackageError("Cannot load package " + m_fileName + ": " + loader->errorString().toStdString());
    m_loader = std::move(loader);
}

bool TPluginPackage::ModuleLoaded() const { return m_loader != nullptr; }

// The return value is ignored: Resolve's HasEntry check decides, and ResolvedWithoutModule stays
// false.
void TPluginPackage::ResolveInModule(TPluginMethod& method) { ResolveInvokable(m_loader->instance(), method); }

// ---- calls ----------------------------------------------------------------------------------

std::shared_ptr<IPluginMethodResult> InvokeMethod(TPluginModule& module, const std::string& methodName,
                                                  const std::vector<platform::TVarRec>& arguments)
{
    // GetMethod may raise before any result exists.
    TPluginMethod* method = module.GetMethod(methodName);
    // The shared_ptr gets the plug-in deleter so that FinalizeObject runs when the last reference
    // drops. The method is only the owner pointer, not the owner.
    std::shared_ptr<TPluginMethodResult> result(NewPluginObject<TPluginMethodResult>(method).release(),
                                                TPluginObjectDeleter());
    result->SetArguments(arguments);
    result->SetListeners(&method->Listeners());
    TPluginMethodContext* context = &result->Context();
    // A library sets only Procedure, while a package or class module sets only Instance.
    if (method->Procedure) {
        method->Procedure(context);
    } else if (method->Instance) {
        // argv[0] is the return slot, left null because the return value is not read. argv[1]
        // points at the pointer variable, since a meta-call takes the address of each argument.
        void* argv[] = {nullptr, &context};
        QMetaObject::metacall(method->Instance, QMetaObject::InvokeMetaMethod, method->MethodIndex, argv);
    } else {
        throw platform::Exception("MAPE (" + ClassNameOf(*method) + "): Erro ao executar método \"" + methodName +
                                  "\"!");
    }
    // An exception from the entry point propagates, and the shared_ptr then frees the result.
    return result;
}

platform::TObject* InvokeForObject(TPluginModule& module, const std::string& methodName,
                                   const std::vector<platform::TVarRec>& arguments)
{
    // The temporary result, with its context and values, is freed at the end of this statement.
    // The returned object survives because TPluginValue only refers to it.
    return InvokeMethod(module, methodName, arguments)->ResultObject();
}

}  // namespace framework
