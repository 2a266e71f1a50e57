/*
 * Matches text against LIKE patterns in one loop that backtracks only to the last any-run
 * wildcard, and prepares patterns by collapsing repeated wildcards and removing wildcards at
 * either end. LikeMatchText passes the QString data to LikeMatch with no escape character.
 * SplitWildcardEnds collapses runs before it looks at the ends, so all of "%%abc"'s leading run
 * goes as one wildcard.
 */
#include "controls/data/cxLike.h"

namespace cx {

bool LikeMatch(const QChar* text, int textLength, const QChar* pattern, QChar escape, QChar anyOne, QChar anyRun,
               int patternLength)
{
    const bool hasEscape = !escape.isNull();
    int t = 0, p = 0;
    int runPattern = -1, runText = 0;  // where to resume after the last any-run wildcard
    for (;;) {
        if (p < patternLength) {
            QChar c = pattern[p];
            int next = p + 1;
            bool literal = false;
            if (hasEscape && c == escape) {
                literal = true;
                if (next < patternLength) c = pattern[next++];
            }
            if (!literal && c == anyRun) {
                // An any-run wildcard at the end of the pattern matches whatever text is left, so
                // nothing more has to be checked.
                if (next == patternLength) return true;
                runPattern = next;
                runText = t;
                p = next;
                continue;
            }
            if (t < textLength && ((!literal && c == anyOne) || text[t] == c)) {
                ++t;
                p = next;
                continue;
            }
        } else if (t == textLength) {
            return true;
        }
        // Mismatch: let the last any-run wildcard take one character more.
        if (runPattern < 0 || runText >= textLength) return false;
        // The run now takes one more character. For "abc" against "%c", the run takes "", then
        // "a", then "ab" before "c" matches. Only the last run is retried, because it can absorb
        // anything an earlier run could.
        t = ++runText;
        p = runPattern;
    }
}

bool LikeMatchText(const QString& text, const QString& pattern, QChar anyRun, QChar anyOne)
{
    return LikeMatch(text.constData(), int(text.size()), pattern.constData(), QChar(), anyOne, anyRun,
                     int(pattern.size()));
}

void CollapseWildcardRuns(QString& pattern, QChar wildcard)
{
    qsizetype out = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        // Compares with the last character written, not the last one read, so "a%%%b" becomes
        // "a%b".
        if (pattern[i] == wildcard && out > 0 && pattern[out - 1] == wildcard) continue;
        pattern[out++] = pattern[i];
    }
    pattern.truncate(out);
}

int SplitWildcardEnds(QString& pattern, QChar wildcard)
{
    CollapseWildcardRuns(pattern, wildcard);
    // A lone wildcard stays as it is: "%%" collapses to "%" and the answer is weNone.
    if (pattern.size() < 2) return weNone;
    int result = weNone;
    if (pattern.front() == wildcard) {
        pattern.remove(0, 1);
        result |= weLeading;
    }
    if (!pattern.isEmpty() && pattern.back() == wildcard) {
        pattern.chop(1);
        result |= weTrailing;
    }
    return result;
}

}  // namespace cx
