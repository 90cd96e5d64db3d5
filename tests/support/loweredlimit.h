#pragma once

#include <sys/resource.h>

// Lowers a resource limit for the life of the object. Under a lowered
// RLIMIT_FSIZE a write beyond the limit gets a short count (or EFBIG) as on
// a full disk, provided SIGXFSZ is ignored.
class LoweredLimit
{
public:
    LoweredLimit(int resource, rlim_t soft) : m_resource(resource)
    {
        getrlimit(resource, &m_saved);
        rlimit lowered = m_saved;
        lowered.rlim_cur = soft;
        m_ok = setrlimit(resource, &lowered) == 0;
    }
    ~LoweredLimit() { setrlimit(m_resource, &m_saved); }
    LoweredLimit(const LoweredLimit &) = delete;
    LoweredLimit &operator=(const LoweredLimit &) = delete;
    bool ok() const { return m_ok; }

private:
    int m_resource;
    rlimit m_saved{};
    bool m_ok = false;
};
