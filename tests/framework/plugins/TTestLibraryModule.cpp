// Entry points of the test library module.
#include "framework/PLUGIN.h"

using framework::TPluginMethodContext;

extern "C" {

// The first argument back as the result.
void Echo(TPluginMethodContext* context)
{
    framework::TPluginValue* first = context->Arguments().Items(0);
    context->Result().Value = first->Value;
    context->Result().Object = first->Object;
}

// Says which entry answered: the library's.
void Describe(TPluginMethodContext* context) { context->Result().Value = platform::Variant("library"); }

void CountArguments(TPluginMethodContext* context)
{
    context->Result().Value = platform::Variant(context->Arguments().ItemCount());
}

void Fail(TPluginMethodContext*) { throw platform::Exception("falha no módulo"); }

}
