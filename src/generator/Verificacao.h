#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class TTela;
class Tdm;

// One thing that keeps a run from producing a complete file.
struct Pendencia {
  QString mensagem;       // what the run says when it stops on it
  QStringList registros;  // the records involved, one text each
  QString correcao;       // what to do about it, and in which menu entry or window
};

// The pre-flight check: every check of a run, without stopping at the first and without writing,
// asking or opening anything. The blockers come in the order a run meets them, so fixing the first
// one and running again meets the second.
class Verificacao {
 public:
  explicit Verificacao(Tdm& dm);
  ~Verificacao();
  Verificacao(const Verificacao&) = delete;
  Verificacao& operator=(const Verificacao&) = delete;

  // The window's choices as a run reads them; `comArquivo` false leaves the file name out (the command
  // line's check has none).
  QList<Pendencia> executa(const TTela& tela, bool comArquivo);
  // What the last `executa` found that does not keep the run from starting but that the user must know
  // (amounts the file will leave out), in the same form; they never count as blockers.
  const QList<Pendencia>& avisos() const { return avisos_; }

 private:
  Tdm& dm_;
  QString conexaoSeg_;
  QList<Pendencia> avisos_;
};

// "3 pendências impedem a geração do arquivo do SIOPE.", or that there is none.
// With warnings, how many follow ("1 aviso não impede a geração.").
QString resumoDasPendencias(const QList<Pendencia>& pendencias, const QList<Pendencia>& avisos = {});

// What a check covered, from the window's choices: bimester, kinds of figures and entity.
QString escolhasDaTela(const TTela& tela);

// A message of the run on one line.
QString textoUmaLinha(const QString& mensagem);

// The blockers as plain text, one numbered block each; says so when there is none. The warnings follow
// under a heading of their own.
QString textoDasPendencias(const QList<Pendencia>& pendencias, const QList<Pendencia>& avisos = {});

// The heading of the warnings.
inline const QString kAvisos = QStringLiteral("Avisos (não impedem a geração do arquivo do SIOPE):");

inline const QString kSemPendencias =
    QStringLiteral("Nenhuma pendência encontrada: a geração do arquivo do SIOPE pode ser feita.");
