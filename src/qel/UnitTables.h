// Tables that a unit fills at its first initialization and frees when its last finalization
// brings the counter back to zero.
#pragma once

#include <memory>

namespace qel {

template <class Tables>
class TUnitTables {
public:
    template <class Fill>
    void Initialize(Fill fill)
    {
        if (m_counter++ == 0) m_tables = std::make_unique<Tables>(fill());
    }
    void Finalize()
    {
        if (m_counter > 0 && --m_counter == 0) m_tables.reset();
    }
    const Tables* Get() const { return m_tables.get(); }

private:
    int m_counter = 0;
    std::unique_ptr<Tables> m_tables;
};

}  // namespace qel
