// A library module that needs a function no program has.
extern "C" void NoProgramHasThisFunction();

extern "C" void Call(void*) { NoProgramHasThisFunction(); }
