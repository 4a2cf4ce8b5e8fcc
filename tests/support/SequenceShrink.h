#pragma once

// Shrinks a failing sequence of steps to a short one that still fails, as
// a person can replay by hand: stretches of it are left out, the longest
// first and halved down to single steps, each kept out while the sequence
// still fails; and all over again while a round still shrinks it (leaving
// one step out can let another go), until the time given is spent.
#include <QDeadlineTimer>
#include <QList>

#include <algorithm>
#include <chrono>

namespace SequenceShrink {

// `fails(steps)` runs the steps anew: the index of the step after which they
// failed, or a negative number when they passed.
template <typename Step, typename Fails>
QList<Step> shrinkSequence(QList<Step> steps, const Fails &fails, std::chrono::milliseconds budget)
{
    const QDeadlineTimer deadline(budget);
    for (bool shrunk = true; shrunk && !deadline.hasExpired();) {
        shrunk = false;
        for (qsizetype stretch = std::max<qsizetype>(1, steps.size() / 2);
             stretch >= 1 && !deadline.hasExpired(); stretch /= 2) {
            // From the end: a failure earlier than the last step also cuts
            // what follows it.
            for (qsizetype end = steps.size(); end > 0 && !deadline.hasExpired();) {
                const qsizetype start = std::max<qsizetype>(0, end - stretch);
                QList<Step> fewer = steps;
                fewer.remove(start, end - start);
                const int failed = fewer.isEmpty() ? -1 : fails(fewer);
                if (failed >= 0) {
                    steps = fewer.mid(0, failed + 1);
                    shrunk = true;
                }
                end = std::min(start, steps.size());
            }
        }
    }
    return steps;
}

} // namespace SequenceShrink
