// Gives the C library a numeric locale with a decimal comma for the life of a scope, as Qt does at
// start-up for a user in Germany, and puts the one before back afterwards.
#pragma once

#include <clocale>
#include <string>

namespace testsupport {

class ScopedCommaNumericLocale {
public:
    ScopedCommaNumericLocale() : m_saved(std::setlocale(LC_NUMERIC, nullptr))
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "pt_BR.UTF-8", "fr_FR.UTF-8", "nl_NL.UTF-8"}) {
            if (std::setlocale(LC_NUMERIC, name) && std::localeconv()->decimal_point[0] == ',') {
                m_set = true;
                return;
            }
        }
        std::setlocale(LC_NUMERIC, m_saved.c_str());
    }
    ~ScopedCommaNumericLocale() { std::setlocale(LC_NUMERIC, m_saved.c_str()); }
    ScopedCommaNumericLocale(const ScopedCommaNumericLocale&) = delete;
    ScopedCommaNumericLocale& operator=(const ScopedCommaNumericLocale&) = delete;

    // False where no such locale is installed (localedef -i de_DE -f UTF-8 de_DE.UTF-8 makes one).
    bool IsSet() const { return m_set; }

private:
    std::string m_saved;
    bool m_set = false;
};

}  // namespace testsupport
