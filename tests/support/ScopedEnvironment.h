// Sets environment variables for the life of a scope and restores them afterwards.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    // Restores in reverse order, so a variable changed twice ends at the value saved before its
    // first change.
    ~ScopedEnvironment()
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->wasSet)
                qputenv(it->name.c_str(), it->value);
            else
                qunsetenv(it->name.c_str());
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    void Set(const std::string& name, const std::string& value)
    {
        Save(name);
        qputenv(name.c_str(), QByteArray::fromStdString(value));
    }
    void Unset(const std::string& name)
    {
        Save(name);
        qunsetenv(name.c_str());
    }

private:
    // wasSet tells an unset variable from one set to an empty value.
    struct Saved {
        std::string name;
        QByteArray value;
        bool wasSet;
    };
    // Saves before every change, repeats included, for the destructor to undo one by one.
    void Save(const std::string& name)
    {
        m_saved.push_back({name, qgetenv(name.c_str()), qEnvironmentVariableIsSet(name.c_str())});
    }
    std::vector<Saved> m_saved;
};

}  // namespace testsupport
