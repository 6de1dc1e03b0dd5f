#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class TTela;
class Tdm;

// One thing that keeps a run from producing a complete file.
struct Blocker {
  QString message;       // what the run says when it stops on it
  QStringList records;  // the records involved, one text each
  QString remedy;       // what to do about it, and in which menu entry or window
};

// The pre-flight check: every check of a run, without stopping at the first and without writing,
// asking or opening anything. The blockers come in the order a run meets them, so fixing the first
// one and running again meets the second.
class PreflightCheck {
 public:
  explicit PreflightCheck(Tdm& dm);
  ~PreflightCheck();
  PreflightCheck(const PreflightCheck&) = delete;
  PreflightCheck& operator=(const PreflightCheck&) = delete;

  // The window's choices as a run reads them; `withFile` false leaves the file name out (the command
  // line's check has none).
  QList<Blocker> run(const TTela& tela, bool withFile);
  // What the last `run` found that does not keep the run from starting but that the user must know
  // (amounts the file will leave out), in the same form; they never count as blockers.
  const QList<Blocker>& warnings() const { return warnings_; }

 private:
  Tdm& dm_;
  QString followingConnection_;
  QList<Blocker> warnings_;
};

// "3 pendências impedem a geração do arquivo do SIOPE.", or that there is none.
// With warnings, how many follow ("1 aviso não impede a geração.").
QString blockerSummary(const QList<Blocker>& pendencias, const QList<Blocker>& avisos = {});

// What a check covered, from the window's choices: bimester, kinds of figures and entity.
QString choicesText(const TTela& tela);

// A message of the run on one line.
QString oneLine(const QString& mensagem);

// The blockers as plain text, one numbered block each; says so when there is none. The warnings follow
// under a heading of their own.
QString blockersText(const QList<Blocker>& pendencias, const QList<Blocker>& avisos = {});

// The heading of the warnings.
inline const QString kWarningsHeading = QStringLiteral("Avisos (não impedem a geração do arquivo do SIOPE):");

inline const QString kNoBlockers =
    QStringLiteral("Nenhuma pendência encontrada: a geração do arquivo do SIOPE pode ser feita.");
