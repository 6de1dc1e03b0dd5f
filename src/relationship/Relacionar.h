#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/dataset/ClientDataSet.h"
#include "relationship/ArquivoRelacionamento.h"
#include "relationship/CodigosSiope.h"

class Tdm;

// The three kinds of account the relationship editor relates to SIOPE codes.
enum class TipoRelacao { Receita, Deducao, Despesa };

// The relationship editor (TFRelacionar) without its window: for one account type, the rows of the
// current exercise (page 0) and of the following one (page 1), each an editable copy whose CONTA_SIOPE
// changes (picking, automatic relating, clearing, import) stay pending until salva() writes the page in
// one transaction on that page's connection.
class Relacionar {
 public:
  Relacionar(Tdm& dm, TipoRelacao tipo);

  TipoRelacao tipo() const { return tipo_; }
  static QString nomeTipo(TipoRelacao tipo);  // "receita", "deducao", "despesa"

  // The grid's columns of the type: field, title and width in pixels (0: the field's own); on the
  // following page the deduction code is narrower.
  struct Coluna {
    QString campo;
    QString titulo;
    int largura = 0;
  };
  static QList<Coluna> colunas(TipoRelacao tipo, int pagina);
  // The row's own code and description fields of the type: CODRE/NOMRE, CODRE_REF/NOMRE, CATEC/NOME.
  QString campoCodigo() const;
  QString campoDescricao() const;
  // The SQL of the rows of the type for the state `est` (the revenue and deduction filters of the state).
  static QString consulta(TipoRelacao tipo, const QString& est);

  // Showing the window: reads the exercise year, probes the following exercise's database, opens the
  // current page and loads the code list of the type (its message when the file is missing).
  void FormShow();
  int ano() const { return ano_; }
  QString captionAtual() const;    // "Bimestral/Anual - Exercicio Atual - 2018"
  QString captionSeguinte() const; // "Anual - Exercicio Seguinte (Valores Orçados) - 2019"
  bool temSeguinte() const { return temSeguinte_; }

  // The active page (0 current exercise, 1 following) and its rows.
  int pagina() const { return pagina_; }
  ClientDataSet& linhas() { return linhas(pagina_); }
  ClientDataSet& linhas(int pagina);
  const ClientDataSet& linhas(int pagina) const;
  // Opens the rows of `pagina` again from its database and makes it the active page (unsaved changes of
  // that page are dropped).
  void abrePagina(int pagina);
  // Changing the inner page: asks about the unsaved changes of the page being left (Yes saves it), then
  // opens the new page. False when that save failed: the page stays, its changes pending.
  bool mudaPagina(int nova);
  QString textoStatus() const;  // "<n> Registros Encontrados..."

  // Automatic relating is offered for revenue on the current page and for expense on both.
  bool relacionamentoAutomaticoOferecido() const;
  // Export and import are offered for revenue and expense.
  bool arquivosOferecidos() const { return tipo_ != TipoRelacao::Deducao; }

  // The code list of the type, as loaded at showing (empty when the file is missing).
  bool listaCarregada() const { return listaCarregada_; }
  const CodigosSiope& codigos() const { return codigos_; }
  QString arquivoLista() const;
  // The first column turns light red: no code, or a code the loaded list does not hold as valid.
  bool semRelacaoValida(int linha) const;

  // F2: opens the code list window ("TFLista") through the user interface and applies the pick.
  void localizaConta();
  // What the code list window gets for the current row: Arquivo, pNome, edCodigo, lblStatus.
  QVariantMap pedidoLista();
  // An accepted pick of the entry (CODIGO, CHAVE): refuses titles and, on deduction pages, codes not
  // beginning with "49" (with their messages); otherwise relates the current row and those below it as
  // the page's rule says. True when the rows changed.
  bool aplicaEscolha(const QString& codigo, const QString& chave);

  // "Limpar Campo [SIOPE]" and "Limpar Todos [SIOPE]": the code becomes null (not related).
  void limpaCampo();
  void limpaTodos();

  // "Executar o Relacionamento Automático" on the active page. Returns the number of rows changed, or -1
  // when it did not run (not offered here, or the code list is missing: its message shown).
  int relacionaAutomatico();

  // "&Salvar": the active page in one transaction. False when a row was refused: rolled back, every
  // change still pending, each refused row explained (and listed in `recusadas`). PENDENTES left out the
  // success box and is reset.
  bool salva(QList<ApplyFailure>* recusadas = nullptr);
  bool temPendencias() const;
  // "&Fechar": asks about the active page's unsaved changes (Yes saves). False when the window must stay
  // open because that save failed.
  bool podeFechar();

  // A click on a column title.
  void ordena(const QString& campo);

  // Relationship files of the active page (revenue and expense).
  void exporta(const QString& arquivo);
  arquivo_relacionamento::Importacao importa(const QString& arquivo);

  bool PENDENTES = false;

 private:
  QSqlDatabase conexao(int pagina);
  QString tabela() const;
  QStringList chaves() const;
  bool perguntaGravar();  // the unsaved-changes question for the active page; false when a Yes-save failed
  void propaga(const QString& codigo, bool soVazias, const QString& campoVolta);

  Tdm& dm_;
  TipoRelacao tipo_;
  std::unique_ptr<ClientDataSet> paginas_[2];
  int pagina_ = 0;
  int ano_ = 0;
  bool temSeguinte_ = false;
  bool listaCarregada_ = false;
  CodigosSiope codigos_;
};
