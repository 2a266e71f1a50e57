/*
 * Exercises the plug-in layer, where a module answers calls by method name and returns a shared
 * result object with typed getters. Arguments given as TVarRec elements are converted into
 * TPluginValue slots: a variant, an object, a class or a raw pointer. Class modules find entry
 * points among invokable methods that take one context pointer. Library modules take them from the
 * exports of a shared object found in the program folder, and package modules from the invokables
 * of a Qt plug-in's root object. Resolved methods are cached in the module's method list. A lookup
 * made before a library is loaded is resolved again afterwards, and a library that fails to load
 * leaves the class methods in use.
 */
#include "framework/PLUGIN.h"

#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace framework;
using platform::TVarRec;
using platform::Variant;

namespace plugintest {

// A class module: its invokable methods are its entry points.
class TTestClassModule : public TPluginModule {
    Q_OBJECT
    PLATFORM_CLASS(TTestClassModule, TPluginModule)
public:
    using TPluginModule::TPluginModule;

    // Counts calls of Run, so tests can tell whether the entry was reached.
    int Calls = 0;
    // Set by each test to decide what Run does with its context.
    std::function<void(TPluginMethodContext*)> Body;

    // An entry point: it returns void and takes exactly one context pointer.
    Q_INVOKABLE void Run(framework::TPluginMethodContext* context)
    {
        ++Calls;
        if (Body) Body(context);
    }
    // Spelt without the namespace: still an entry point.
    Q_INVOKABLE void Short(TPluginMethodContext* context) { context->Result().Value = Variant("short"); }
    // Differs from Run only in case, since names are matched exactly.
    Q_INVOKABLE void run(framework::TPluginMethodContext* context) { context->Result().Value = Variant("lower"); }
    // Not entry points: no context, or more than one argument.
    Q_INVOKABLE int Bare() { return 1; }
    Q_INVOKABLE void Pair(framework::TPluginMethodContext*, int) {}
};

// The library "TTestLibraryModule.so" of the test build; its class answers Describe too.
class TTestLibraryModule : public TPluginLibrary {
    Q_OBJECT
    PLATFORM_CLASS(TTestLibraryModule, TPluginLibrary)
public:
    using TPluginLibrary::TPluginLibrary;
    // Answers "class" while the library is not loaded; after loading, the library's export of the
    // same name answers instead.
    Q_INVOKABLE void Describe(framework::TPluginMethodContext* context) { context->Result().Value = Variant("class"); }
};

// A library module whose file does not exist.
class TMissingLibraryModule : public TPluginLibrary {
    Q_OBJECT
    PLATFORM_CLASS(TMissingLibraryModule, TPluginLibrary)
public:
    using TPluginLibrary::TPluginLibrary;
    // Still reachable, because a failed load leaves the class methods as entries.
    Q_INVOKABLE void Hello(framework::TPluginMethodContext* context) { context->Result().Value = Variant("hello"); }
};

// The library "TBrokenLibraryModule.so" of the test build needs a function the program lacks.
class TBrokenLibraryModule : public TPluginLibrary {
    Q_OBJECT
    PLATFORM_CLASS(TBrokenLibraryModule, TPluginLibrary)
public:
    using TPluginLibrary::TPluginLibrary;
    // Reached only through the class, since its library does not load.
    Q_INVOKABLE void Call(framework::TPluginMethodContext* context) { context->Result().Value = Variant("class"); }
};

// The Qt plug-in "TTestPackageModule.so" of the test build.
class TTestPackageModule : public TPluginPackage {
    Q_OBJECT
    PLATFORM_CLASS(TTestPackageModule, TPluginPackage)
public:
    using TPluginPackage::TPluginPackage;
};

// No file exists for this package, so loading it raises EPackageError.
class TMissingPackageModule : public TPluginPackage {
    Q_OBJECT
    PLATFORM_CLASS(TMissingPackageModule, TPluginPackage)
public:
    using TPluginPackage::TPluginPackage;
};

// A library module under another name, for loading a library as a package.
class TLibraryAsPackage : public TPluginPackage {
    // The test copies a plain library under this class's name, so loading it as a package finds
    // that file.
    PLATFORM_CLASS(TLibraryAsPackage, TPluginPackage)
public:
    using TPluginPackage::TPluginPackage;
};

}  // namespace plugintest

namespace {

using namespace plugintest;

// A plain object used as an object, pointer and class argument.
class TSample : public platform::TObject {
    PLATFORM_CLASS(TSample, platform::TObject)
};

// The program folder is the folder the test modules are built in.
class PluginFolder : public ::testing::Test {
protected:
    // Points the program folder at the folder the test modules are built in; the destructor resets
    // it so later tests do not inherit it.
    PluginFolder() { platform::SetProgramFolder(QELSIM_TEST_PLUGIN_FOLDER); }
    ~PluginFolder() override { platform::SetProgramFolder(""); }
};

using testsupport::ThrownMessage;

// ---- argument conversion ----------------------------------------------------------------------

TSample gSample;
// Includes non-ASCII characters, so a conversion that kept only one character or one byte would
// show.
const char16_t kWideText[] = u"ação☺";

struct ArgumentCase {
    const char* name;
    std::function<TVarRec()> element;
    std::function<void(const TPluginValue&)> check;
};

void PrintTo(const ArgumentCase& c, std::ostream* os) { *os << c.name; }

// Besides the variant's type and value, checks that the object, class and pointer slots are all
// empty.
void ExpectValue(const TPluginValue& value, platform::TVarType kind, const Variant& expected)
{
    EXPECT_EQ(value.Value.VarType(), kind);
    EXPECT_TRUE(value.Value == expected);
    EXPECT_EQ(value.Object, nullptr);
    EXPECT_EQ(value.Class, nullptr);
    EXPECT_EQ(value.Pointer, nullptr);
}

// Numbers, text and variants end up in Value with a matching variant type. Raw pointers, objects
// and classes fill their own slot and leave Value null.
const ArgumentCase kArgumentCases[] = {
    {"Integer", [] { return TVarRec(-7); }, [](const TPluginValue& v) { ExpectValue(v, platform::varInteger, Variant(-7)); }},
    {"Boolean", [] { return TVarRec(true); }, [](const TPluginValue& v) { ExpectValue(v, platform::varBoolean, Variant(true)); }},
    {"Char", [] { return TVarRec('x'); }, [](const TPluginValue& v) { ExpectValue(v, platform::varString, Variant("x")); }},
    {"Extended", [] { return TVarRec(2.5); }, [](const TPluginValue& v) { ExpectValue(v, platform::varDouble, Variant(2.5)); }},
    {"ShortString", [] { return TVarRec::ShortString("curta"); },
     [](const TPluginValue& v) { ExpectValue(v, platform::varString, Variant("curta")); }},
    {"Pointer", [] { return TVarRec(static_cast<const void*>(&gSample)); },
     [](const TPluginValue& v) {
         EXPECT_TRUE(v.Value.IsNull());
         EXPECT_EQ(v.Pointer, &gSample);
         EXPECT_EQ(v.Object, nullptr);
     }},
    // Passes the whole text, not only its first character.
    {"CharPointer", [] { return TVarRec("inteiro"); },
     [](const TPluginValue& v) { ExpectValue(v, platform::varString, Variant("inteiro")); }},
    {"Object", [] { return TVarRec(static_cast<platform::TObject*>(&gSample)); },
     [](const TPluginValue& v) {
         EXPECT_TRUE(v.Value.IsNull());
         EXPECT_EQ(v.Object, &gSample);
     }},
    {"Class", [] { return TVarRec(TSample::StaticClass()); },
     [](const TPluginValue& v) {
         EXPECT_TRUE(v.Value.IsNull());
         EXPECT_EQ(v.Class, TSample::StaticClass());
         EXPECT_EQ(v.Object, nullptr);
     }},
    {"WideCharAsItsCode", [] { return TVarRec(u'\u263A'); },
     [](const TPluginValue& v) { ExpectValue(v, platform::varWord, Variant(0x263A)); }},
    {"WideCharPointerWhole", [] { return TVarRec(kWideText); },
     [](const TPluginValue& v) { ExpectValue(v, platform::varOleStr, Variant::FromWide(QString::fromUtf16(kWideText))); }},
    {"LongString", [] { return TVarRec(std::string("texto longo")); },
     [](const TPluginValue& v) { ExpectValue(v, platform::varString, Variant("texto longo")); }},
    {"Currency", [] { return TVarRec(platform::Currency::FromScaled(12345)); },
     [](const TPluginValue& v) {
         ExpectValue(v, platform::varCurrency, Variant(platform::Currency::FromScaled(12345)));
     }},
    {"VariantCopied", [] { return TVarRec(Variant::FromDateTime(45000.5)); },
     [](const TPluginValue& v) { ExpectValue(v, platform::varDate, Variant::FromDateTime(45000.5)); }},
    {"Int64", [] { return TVarRec(1LL << 40); },
     [](const TPluginValue& v) { ExpectValue(v, platform::varInt64, Variant(1LL << 40)); }},
};

class ArgumentConversion : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(ArgumentConversion, ElementBecomesValue)
{
    // The stale Value and Pointer prove that AssignFrom clears every slot: even the Integer case
    // expects Pointer to be null afterwards.
    auto value = NewPluginObject<TPluginValue>();
    value->Value = Variant("stale");
    value->Pointer = &gSample;
    value->AssignFrom(GetParam().element());
    GetParam().check(*value);
}

INSTANTIATE_TEST_SUITE_P(Codes, ArgumentConversion, ::testing::ValuesIn(kArgumentCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Interface and WideString elements are refused with this message rather than converted.
TEST(ArgumentConversion, InterfaceAndWideStringAreRefused)
{
    const std::string expected = "MAPE (TPluginValue): Valor não suportado como argumento!";
    auto value = NewPluginObject<TPluginValue>();
    EXPECT_EQ(ThrownMessage([&] { value->AssignFrom(TVarRec::Interface(&gSample)); }), expected);
    EXPECT_EQ(ThrownMessage([&] { value->AssignFrom(TVarRec::WideString(u"largo")); }), expected);
}

// ---- object hooks -----------------------------------------------------------------------------

// Logs its hooks: they must see the whole object, after construction and before destruction.
class TRecordingObject : public TPluginCustomObject {
public:
    explicit TRecordingObject(std::vector<std::string>* log) : m_log(log) {}
    ~TRecordingObject() override { m_log->push_back("destroyed"); }
    void InitializeObject() override { m_log->push_back("initialize"); }
    void FinalizeObject() override { m_log->push_back("finalize"); }

private:
    std::vector<std::string>* m_log;
};

// The hook runs only once the object is fully constructed. Releasing the handle runs
// FinalizeObject first, then the destructor.
TEST(PluginObject, HooksRunOnTheWholeObject)
{
    std::vector<std::string> log;
    {
        auto object = NewPluginObject<TRecordingObject>(&log);
        EXPECT_EQ(log, std::vector<std::string>{"initialize"});
    }
    EXPECT_EQ(log, (std::vector<std::string>{"initialize", "finalize", "destroyed"}));
}

// The list owns added items, and destroying the list finalizes and destroys them through the same
// hook order.
TEST(PluginObject, ListsFreeTheirItemsThroughTheHook)
{
    std::vector<std::string> log;
    {
        auto list = NewPluginObject<TPluginMethodListenerList>();
        EXPECT_EQ(list->ItemAt(5), nullptr);
        TPluginCustomObject* item = list->AddItem(NewPluginObject<TRecordingObject>(&log));
        EXPECT_EQ(list->ItemAt(0), item);
        EXPECT_THROW(list->ItemAt(1), platform::EListError);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"initialize", "finalize", "destroyed"}));
}

// ---- class modules ----------------------------------------------------------------------------

TEST(PluginModule, NameIsTheClassName)
{
    auto module = NewPluginObject<TTestClassModule>();
    EXPECT_EQ(module->Name(), "TTestClassModule");
}

// GetMethod resolves once and caches, so both calls reuse one method and the list holds one entry.
TEST(PluginModule, SecondCallReusesTheResolvedMethod)
{
    auto module = NewPluginObject<TTestClassModule>();
    TPluginMethod* first = module->GetMethod("Run");
    InvokeMethod(*module, "Run", {});
    InvokeMethod(*module, "Run", {});
    EXPECT_EQ(module->GetMethod("Run"), first);
    EXPECT_EQ(module->MethodList().ItemCount(), 1);
    EXPECT_EQ(module->Calls, 2);
}

// With {1, "dois", 3.0}, the context holds three arguments and item 1 is "dois". Its listeners are
// those of the method resolved for Run.
TEST(PluginModule, ArgumentsAndListenersReachTheEntry)
{
    auto module = NewPluginObject<TTestClassModule>();
    TPluginMethodListenerList* listeners = nullptr;
    std::string second;
    module->Body = [&](TPluginMethodContext* context) {
        listeners = context->Listeners();
        second = context->Arguments().Items(1)->Value.ToString().toStdString();
        context->Result().Value = Variant(context->Arguments().ItemCount());
    };
    auto result = InvokeMethod(*module, "Run", {1, "dois", 3.0});
    EXPECT_EQ(result->ResultInteger(), 3);
    EXPECT_EQ(second, "dois");
    EXPECT_EQ(listeners, &module->GetMethod("Run")->Listeners());
}

// Bare has no context parameter, Pair has two parameters, and deleteLater is a Qt slot; none of
// them counts as an entry.
TEST(PluginModule, NamesMatchExactlyAndOnlyContextMethodsAreEntries)
{
    auto module = NewPluginObject<TTestClassModule>();
    EXPECT_EQ(InvokeMethod(*module, "run", {})->ResultString(), "lower");
    EXPECT_EQ(InvokeMethod(*module, "Short", {})->ResultString(), "short");
    EXPECT_THROW(InvokeMethod(*module, "Bare", {}), EPluginExceptionMethodNotFound);
    EXPECT_THROW(InvokeMethod(*module, "Pair", {}), EPluginExceptionMethodNotFound);
    EXPECT_THROW(InvokeMethod(*module, "deleteLater", {}), EPluginExceptionMethodNotFound);
}

// A failed lookup is not cached, so it raises each time and the method list stays empty.
TEST(PluginModule, UnknownMethodIsReportedEveryTime)
{
    auto module = NewPluginObject<TTestClassModule>();
    const std::string expected =
        "MAPE (TPluginMethod): Método \"Nenhum\" não encontrado no módulo \"TTestClassModule\"!";
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            InvokeMethod(*module, "Nenhum", {});
            ADD_FAILURE() << "no error on attempt " << attempt;
        } catch (const EPluginExceptionMethodNotFound& error) {
            EXPECT_EQ(error.Message(), expected);
        }
    }
    EXPECT_EQ(module->MethodList().ItemCount(), 0);
}

// The exception leaves the entry with its own type, not wrapped.
TEST(PluginModule, ErrorInsideTheEntryReachesTheCaller)
{
    auto module = NewPluginObject<TTestClassModule>();
    module->Body = [](TPluginMethodContext*) { throw platform::EConvertError("dentro"); };
    EXPECT_THROW(InvokeMethod(*module, "Run", {}), platform::EConvertError);
}

// Arguments are converted before the entry is called, so the refused interface element raises
// while Calls is still 0.
TEST(PluginModule, InterfaceArgumentRaisesBeforeTheCall)
{
    auto module = NewPluginObject<TTestClassModule>();
    EXPECT_THROW(InvokeMethod(*module, "Run", {TVarRec::Interface(nullptr)}), platform::Exception);
    EXPECT_EQ(module->Calls, 0);
}

// ---- results ----------------------------------------------------------------------------------

struct ResultCase {
    const char* name;
    Variant value;
    std::string text;
    std::optional<int> integer;  // none: not a number
    bool boolean;
};

void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.name; }

// ResultInteger rounds half to even, so 2.5 gives 2, and text that is not a number raises.
const ResultCase kResultCases[] = {
    // "Equals true" by the variant rules: true is -1 beside a number, so 42 is not true.
    {"Integer", Variant(42), "42", 42, false},
    {"MinusOne", Variant(-1), "-1", -1, true},
    {"Zero", Variant(0), "0", 0, false},
    {"DoubleRoundsToEven", Variant(2.5), "2.5", 2, false},
    {"BooleanTrue", Variant(true), "True", -1, true},
    {"NumberTextIsTrue", Variant("7"), "7", 7, true},
    {"FalseText", Variant("FALSE"), "FALSE", std::nullopt, false},
    {"TrueText", Variant("true"), "true", std::nullopt, true},
};

class PluginResult : public ::testing::TestWithParam<ResultCase> {};

TEST_P(PluginResult, GettersConvertTheResult)
{
    // Forces a dot decimal separator so 2.5 turns into the text "2.5".
    platform::ScopedFormatSettings dot(platform::TFormatSettings::Dot());
    auto module = NewPluginObject<TTestClassModule>();
    const ResultCase& c = GetParam();
    module->Body = [&](TPluginMethodContext* context) { context->Result().Value = c.value; };
    auto result = InvokeMethod(*module, "Run", {});
    EXPECT_EQ(result->ResultString(), c.text);
    EXPECT_EQ(result->ResultBoolean(), c.boolean);
    if (c.integer) {
        EXPECT_EQ(result->ResultInteger(), *c.integer);
    } else {
        EXPECT_THROW(result->ResultInteger(), platform::EVariantTypeCastError);
    }
}

INSTANTIATE_TEST_SUITE_P(Values, PluginResult, ::testing::ValuesIn(kResultCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A null result reads as false and has no integer value.
TEST(PluginResult, NullIsNotTrueAndHasNoNumber)
{
    auto module = NewPluginObject<TTestClassModule>();
    module->Body = [](TPluginMethodContext* context) { context->Result().Value = Variant::Null(); };
    auto result = InvokeMethod(*module, "Run", {});
    EXPECT_FALSE(result->ResultBoolean());
    EXPECT_THROW(result->ResultInteger(), platform::EVariantTypeCastError);
}

// ResultFloat reads the date's day number 45000.25 unchanged. InvokeForObject returns the result's
// Object slot.
TEST(PluginResult, DateTimeObjectAndClass)
{
    auto module = NewPluginObject<TTestClassModule>();
    module->Body = [](TPluginMethodContext* context) {
        context->Result().Value = Variant::FromDateTime(45000.25);
        context->Result().Object = &gSample;
    };
    auto result = InvokeMethod(*module, "Run", {});
    EXPECT_DOUBLE_EQ(result->ResultDateTime(), 45000.25);
    EXPECT_DOUBLE_EQ(result->ResultFloat(), 45000.25);
    EXPECT_EQ(result->ResultObject(), &gSample);
    EXPECT_EQ(InvokeForObject(*module, "Run", {}), &gSample);

    module->Body = [](TPluginMethodContext* context) { context->Result().Class = TSample::StaticClass(); };
    EXPECT_EQ(InvokeMethod(*module, "Run", {})->ResultClass(), TSample::StaticClass());
}

// The result stays readable after the module that produced it is destroyed.
TEST(PluginResult, OutlivesItsModule)
{
    std::shared_ptr<IPluginMethodResult> result;
    {
        auto module = NewPluginObject<TTestClassModule>();
        module->Body = [](TPluginMethodContext* context) { context->Result().Value = Variant("kept"); };
        result = InvokeMethod(*module, "Run", {});
    }
    EXPECT_EQ(result->ResultString(), "kept");
}

// ---- library modules --------------------------------------------------------------------------

using LibraryModule = PluginFolder;

// LoadModule looks for the class name plus .so in the program folder. Once loaded, exports answer,
// and one named like a class method (Describe) takes its place.
TEST_F(LibraryModule, LoadsFromTheProgramFolderAndCallsExports)
{
    auto module = NewPluginObject<TTestLibraryModule>();
    module->LoadModule();
    ASSERT_TRUE(module->ModuleLoaded());
    EXPECT_EQ(module->FileName(), std::string(QELSIM_TEST_PLUGIN_FOLDER) + "TTestLibraryModule.so");
    EXPECT_EQ(InvokeMethod(*module, "Echo", {"eco"})->ResultString(), "eco");
    EXPECT_EQ(InvokeForObject(*module, "Echo", {static_cast<platform::TObject*>(&gSample)}), &gSample);
    EXPECT_EQ(InvokeMethod(*module, "CountArguments", {1, 2, 3})->ResultInteger(), 3);
    EXPECT_EQ(InvokeMethod(*module, "Describe", {})->ResultString(), "library");
}

// The message raised inside the export reaches the caller as is.
TEST_F(LibraryModule, ErrorInsideTheExportReachesTheCaller)
{
    auto module = NewPluginObject<TTestLibraryModule>();
    module->LoadModule();
    EXPECT_EQ(ThrownMessage([&] { InvokeMethod(*module, "Fail", {}); }), "falha no módulo");
}

// Once loaded, only exports are looked up, so an inherited Qt slot is not found.
TEST_F(LibraryModule, LoadedModuleLooksOnlyAtItsExports)
{
    auto module = NewPluginObject<TTestLibraryModule>();
    module->LoadModule();
    EXPECT_EQ(ThrownMessage([&] { InvokeMethod(*module, "deleteLater", {}); }),
              "MAPE (TPluginMethod): Método \"deleteLater\" não encontrado no módulo \"TTestLibraryModule\"!");
}

// The cached Describe is resolved again after loading, and the list still holds one entry.
TEST_F(LibraryModule, MethodResolvedBeforeLoadingIsResolvedAgain)
{
    auto module = NewPluginObject<TTestLibraryModule>();
    EXPECT_EQ(InvokeMethod(*module, "Describe", {})->ResultString(), "class");
    module->LoadModule();
    EXPECT_EQ(InvokeMethod(*module, "Describe", {})->ResultString(), "library");
    EXPECT_EQ(module->MethodList().ItemCount(), 1);
}

// A missing file leaves the module unloaded without raising. Lookups then go to the class methods,
// and the error names the module.
TEST_F(LibraryModule, MissingFileFallsBackToTheClassMethods)
{
    auto module = NewPluginObject<TMissingLibraryModule>();
    module->LoadModule();
    EXPECT_FALSE(module->ModuleLoaded());
    EXPECT_EQ(InvokeMethod(*module, "Hello", {})->ResultString(), "hello");
    try {
        InvokeMethod(*module, "Echo", {"x"});
        ADD_FAILURE() << "Echo found";
    } catch (const EPluginExceptionMethodNotFound& error) {
        EXPECT_EQ(error.Message(),
                  "MAPE (TPluginMethod): Método \"Echo\" não encontrado no módulo \"TMissingLibraryModule\"!");
    }
}

// A library that cannot resolve its symbols stays unloaded, and the class entry still answers.
TEST_F(LibraryModule, LibraryWithUnresolvedSymbolsIsNotLoaded)
{
    auto module = NewPluginObject<TBrokenLibraryModule>();
    module->LoadModule();
    EXPECT_FALSE(module->ModuleLoaded());
    EXPECT_EQ(InvokeMethod(*module, "Call", {})->ResultString(), "class");
}

// The program folder is an empty folder while the current folder holds the library, so staying
// unloaded shows that the search ignores the current folder. The current folder is restored before
// the check.
TEST_F(LibraryModule, NeverLoadsFromTheCurrentFolder)
{
    QTemporaryDir empty;
    platform::SetProgramFolder(empty.path().toStdString() + "/");
    const QString kept = QDir::currentPath();
    QDir::setCurrent(QELSIM_TEST_PLUGIN_FOLDER);
    auto module = NewPluginObject<TTestLibraryModule>();
    module->LoadModule();
    QDir::setCurrent(kept);
    EXPECT_FALSE(module->ModuleLoaded());
}

// ---- package modules --------------------------------------------------------------------------

using PackageModule = PluginFolder;

// Entries are the invokables of the plug-in's root object; 1 + 2 + 39 sums to 42.
TEST_F(PackageModule, CallsTheInvokablesOfThePluginRoot)
{
    auto module = NewPluginObject<TTestPackageModule>();
    module->LoadModule();
    ASSERT_TRUE(module->ModuleLoaded());
    EXPECT_EQ(InvokeMethod(*module, "Describe", {})->ResultString(), "package");
    EXPECT_EQ(InvokeMethod(*module, "Sum", {1, 2, 39})->ResultInteger(), 42);
    EXPECT_THROW(InvokeMethod(*module, "Plain", {}), EPluginExceptionMethodNotFound);
}

// Unlike a missing library, a missing package raises.
TEST_F(PackageModule, MissingPackageRaisesThePackageError)
{
    auto module = NewPluginObject<TMissingPackageModule>();
    EXPECT_THROW(module->LoadModule(), platform::EPackageError);
    EXPECT_FALSE(module->ModuleLoaded());
}

TEST_F(PackageModule, PlainLibraryIsNoPackage)
{
    // A shared object without plug-in metadata is refused as a package.
    QTemporaryDir folder;
    ASSERT_TRUE(QFile::copy(QStringLiteral(QELSIM_TEST_PLUGIN_FOLDER "TTestLibraryModule.so"),
                            folder.filePath("TLibraryAsPackage.so")));
    // The program folder now holds only the copied library.
    platform::SetProgramFolder(folder.path().toStdString() + "/");
    auto module = NewPluginObject<TLibraryAsPackage>();
    EXPECT_THROW(module->LoadModule(), platform::EPackageError);
}

}  // namespace

#include "PLUGINTest.moc"
