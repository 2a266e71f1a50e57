// The root object of the test package module: its invokable methods are the entry points.
#include "framework/PLUGIN.h"

#include <QObject>
#include <QtPlugin>

class TTestPackageRoot : public QObject {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "qelsim.framework.TestPackage")
public:
    // Says which entry answered: the package's.
    Q_INVOKABLE void Describe(framework::TPluginMethodContext* context)
    {
        context->Result().Value = platform::Variant("package");
    }
    // The sum of the integer arguments.
    Q_INVOKABLE void Sum(framework::TPluginMethodContext* context)
    {
        int sum = 0;
        for (int i = 0; i < context->Arguments().ItemCount(); ++i) sum += context->Arguments().Items(i)->Value.ToInt();
        context->Result().Value = platform::Variant(sum);
    }
    // Not an entry point: it takes no context.
    Q_INVOKABLE int Plain() { return 1; }
};

#include "TTestPackageModule.moc"
