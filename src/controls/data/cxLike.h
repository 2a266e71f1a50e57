// The LIKE pattern matcher of filters: an any-run wildcard (by default "%") matches any run of
// characters, the empty run included; an any-one wildcard ("_") matches one character; after the
// escape character the next pattern character is taken literally, and an escape character that
// ends the pattern stands for itself. Characters compare exactly (UTF-16 units, case-sensitive):
// case-insensitive filters upper-case both sides first.
#pragma once

#include <QChar>
#include <QString>

namespace cx {

// escape = QChar() means no escape character. Runs in time proportional to the text times the
// pattern at worst, without recursion.
bool LikeMatch(const QChar* text, int textLength, const QChar* pattern, QChar escape, QChar anyOne, QChar anyRun,
               int patternLength);
bool LikeMatchText(const QString& text, const QString& pattern, QChar anyRun = u'%', QChar anyOne = u'_');

// Replaces every run of adjacent wildcards by one wildcard.
void CollapseWildcardRuns(QString& pattern, QChar wildcard);

enum TcxWildcardEnds { weNone = 0, weTrailing = 1, weLeading = 2, weBoth = 3 };
// Collapses the runs; then, for a pattern of at least 2 characters, takes off a leading (2) and a
// trailing (1) wildcard and answers which it took: 1 "begins with", 2 "ends with", 3 "contains".
int SplitWildcardEnds(QString& pattern, QChar wildcard);

}  // namespace cx
