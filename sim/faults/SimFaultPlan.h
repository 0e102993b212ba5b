#pragma once
// Failures planned for the calls a simulated peer receives: the call `nth` from
// now (0 = the very next) fails with a result, once or from then on. Each call
// of the peer asks next() first and, when it gets a failure, has no effect.
#include <vector>

class SimFaultPlan {
public:
    void failAt(int nth, int result, bool always = false) { m_failures.push_back({nth, result, always}); }
    void clear() { m_failures.clear(); }

    // The result planned for this call: 0, or the failure to return.
    int next()
    {
        int result = 0;
        for (auto it = m_failures.begin(); it != m_failures.end();) {
            if (it->countdown == 0) {
                result = it->result;
                if (!it->always) {
                    it = m_failures.erase(it);
                    continue;
                }
            } else {
                --it->countdown;
            }
            ++it;
        }
        return result;
    }

private:
    struct Failure {
        int countdown;
        int result;
        bool always;
    };
    std::vector<Failure> m_failures;
};
