#pragma once
// The program's own texts are Chinese: the words of Latin letters a text holds, apart from
// those it quotes as they are (COM, PORTS, pid, root, the sudo usermod -aG $USER command) and
// the names in `quoted` (paths, program names).
#include <QRegularExpression>
#include <QStringList>

inline QStringList EnglishWords(QString text, const QStringList& quoted = {})
{
    for (const QString& name : quoted)
        text.remove(name);
    static const QStringList kAsIs = {"COM", "PORTS", "pid", "root", "sudo", "usermod", "aG", "USER"};
    static const QRegularExpression kWord(QStringLiteral("[A-Za-z]{2,}"));
    QStringList words;
    for (auto match = kWord.globalMatch(text); match.hasNext();) {
        const QString word = match.next().captured();
        if (!kAsIs.contains(word))
            words << word;
    }
    return words;
}
