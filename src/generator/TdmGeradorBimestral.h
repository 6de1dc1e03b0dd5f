#pragma once
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "generator/ArquivoSiope.h"
#include "generator/Periodo.h"
#include "generator/TTela.h"
#include "platform/dataset/ClientDataSet.h"

class Tdm;
class RelatoriosGeracao;

// The SIOPE generator: checks the window's inputs and the relationship tables, then sums the revenue
// and the expense figures of the period into work documents and writes the SIOPE file from them.
class TdmGeradorBimestral {
 public:
  explicit TdmGeradorBimestral(Tdm& dm);
  ~TdmGeradorBimestral();

  // The input check; false (after its message) when the run must not start.
  bool VERIFICA_TELA(TTela& tela);
  // The run; true only when it reaches its end with the file complete.
  bool GERA_ARQUIVO(TTela& tela);

  // Whether the last run had to stop writing a part of the file (the file is incomplete).
  bool arquivoIncompleto() const { return arquivoIncompleto_; }
  // Whether the last run failed on a file: the SIOPE file (or its lock) could not be created, written or
  // put in place. The command line's file error.
  bool falhaDeArquivo() const { return arquivoIncompleto_ || erroDeArquivo_; }

  // CAMINHO of the generator's settings file, shown when the window opens.
  static QString LER_CAMINHO();

  // Where reports go; without one the offers are still made but nothing is shown.
  void setRelatorios(RelatoriosGeracao* relatorios) { relatorios_ = relatorios; }
  // How the SIOPE file is opened for writing (tests hand a failing device).
  void setAbridorArquivo(ArquivoSiope::Abridor abridor) { abridor_ = std::move(abridor); }
  // The decimal separator of the amounts; the user's regional settings unless set.
  void setSeparadorDecimal(const QString& separador) { separadorDecimal_ = separador; }

  // ---- the steps, public for the window and the tests
  void GERA_RECEITAS();
  void GERA_DESPESAS();
  void CRIA_DOC_RECEITA();
  void CRIA_DOC_DESPESA();
  bool VERIFICA_366();
  bool VERIFICA_FONCODIGO();
  bool VERIFICA_FILTRO_VINCULO();
  void MONTA_FILTRO_SALARIO();
  QString LISTA_CODIGOS(const QString& sql);
  void STATUS_ARQUIVO(const QString& caption, const QString& estado);
  void GAUGE(TTela::Gauge gauge, int posicao, bool passo, int maximo);

  // Run values, readable for the window and the tests.
  QString FILTRO_CONTAS, FILTRO_CONTAS_DED;
  QString FILTRO_RECURSO, FILTRO_RECURSO_VINCULADO, FILTRO_SALARIO;
  bool SALARIO_ENTRA = false;
  QString DTI, DTF, ANO, est;
  QString D = QStringLiteral(";");
  QString PathCSV;
  int I = 0;
  QString STATUS_TXT;
  QString ARQUIVO_SIOPE_DESPESA = QStringLiteral("SIOPE_DESPESA_2017.XML");
  QString PREFIXO, PLANILHA, CODIGO_VALIDO;

 private:
  struct Consulta;  // one query of an expense section
  enum class Secao { Proprios, Fundeb, Vinculado, Salario };

  // Expense sections
  void executaSecao(Secao secao, const QString& caption, const QList<Consulta>& consultas);
  void SOMA_DESPESA(Secao secao, const Consulta& c);
  QString clausulaSubfuncao(const Consulta& c) const;
  QString clausulaEntidade() const;
  static QString clausulaColuna(const Consulta& c);
  void SOMA_ORCADO_SEGUINTE(ClientDataSet& doc, const QString& codigo, const QString& campo, const Consulta& c,
                            const QString& filtroExtra1, const QString& filtroExtra2, const QString& tipos,
                            const QString& tipoDaLinha);
  void COPIA_FUNDEB(ClientDataSet& doc, const Consulta& c);
  QString cabecalhoDespesa(bool comValores, const QString& tipos) const;

  // Revenue
  QString consultaReceita() const;
  int somaReceitas(QSqlDatabase db, const QString& dataIni, bool seguinte);

  // Writing the file: one step per kind, each line checked against SIOPE's list before it is written.
  struct PassoDeEscrita {
    QString caption;
    QString documento;
    QString ordem;
    QString naoRelacionadas;
    QStringList valores;
    std::function<bool(const QString& codigo)> conhecido;
    std::function<QVariantList(const ClientDataSet& doc)> naoRelacionada;  // the row of the unrelated document
    std::function<void(ClientDataSet& naoRelacionadas)> oferece;
  };
  bool passoDeEscrita(const PassoDeEscrita& passo);
  bool escreveReceitas();
  bool escreveDespesas();
  void ofereceRelatorioReceitas(ClientDataSet& naoRelacionadas);
  void ofereceRelatorioDespesas(ClientDataSet& naoRelacionadas);
  void imprimeRelatorios();

  // Checks and connections
  bool verificaRelacionamentos();
  int conta(QSqlDatabase db, const QString& sql);
  QSqlDatabase conexaoSeguinte();
  bool carregaLista(const QString& arquivo);
  QString documento(const QString& nome) const;
  QString entidade() const;
  QString siapc();
  QString recusaEntidade(const QString& empresa);
  void encerraIncompleto(const QString& motivo);

  Tdm& dm_;
  TTela* tela_ = nullptr;
  Periodo periodo_;
  std::unique_ptr<ArquivoSiope> arquivo_;
  ArquivoSiope::Abridor abridor_;
  QString separadorDecimal_;
  RelatoriosGeracao* relatorios_ = nullptr;
  ClientDataSet QrAux1;  // the SIOPE code list of the part being written
  QString conexaoSeg_;
  int linhaStatus_ = -1;
  int parteMax_ = 0, partePos_ = 0, todosMax_ = 0, todosPos_ = 0;
  bool arquivoIncompleto_ = false;
  bool erroDeArquivo_ = false;
  QString listaAusente_;        // the SIOPE code list that was missing: that kind is not in the file
  bool interrompivel_ = false;  // from the start of a run until its file is in place
};
