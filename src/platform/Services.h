// The program's shared mutable state in one object: each library keeps its part there as a
// service, made on first use, so that nothing of it lives in statics. The application object owns
// the services in force; a test installs fresh ones with TServicesScope.
#pragma once

#include <memory>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace platform {

// One library's part of the shared state.
class TService {
public:
    virtual ~TService() = default;
    // Called while every other service still exists, newest first, before any is destroyed:
    // the place to close what refers to other services or to the application.
    virtual void Shutdown() {}
};

class TServices {
public:
    TServices() = default;
    // Shuts the services down, then destroys them, newest first.
    ~TServices();
    TServices(const TServices&) = delete;
    TServices& operator=(const TServices&) = delete;

    // The service of type T, made on first use.
    template <class T>
    T& Get()
    {
        static_assert(std::is_base_of_v<TService, T>, "a service derives from TService");
        if (TService* found = Find(typeid(T))) return static_cast<T&>(*found);
        return static_cast<T&>(Add(typeid(T), std::make_unique<T>()));
    }
    // The service of type T when it was made, else nullptr.
    template <class T>
    T* Existing() const
    {
        return static_cast<T*>(Find(typeid(T)));
    }

private:
    struct Slot {
        std::type_index type;
        std::unique_ptr<TService> service;
    };
    TService* Find(std::type_index type) const;
    TService& Add(std::type_index type, std::unique_ptr<TService> service);

    std::vector<Slot> m_slots;
};

// The services in force: those of the innermost TServicesScope alive (the application object
// holds one), else the process's own, for a program that runs on a plain Qt application.
TServices& Services();

// Fresh services in force while the scope lives; they are shut down and destroyed at its end,
// while still in force, and the services before it come back. Scopes end in reverse order.
class TServicesScope {
public:
    TServicesScope();
    ~TServicesScope();
    TServicesScope(const TServicesScope&) = delete;
    TServicesScope& operator=(const TServicesScope&) = delete;

private:
    std::unique_ptr<TServices> m_services;
    TServices* m_previous;
};

}  // namespace platform
