/*
 * Builds the fixture the relationship tests share. SetUp creates a Municipio on the test
 * installation and loads its 2018 expenses. It then inserts resource groups, link groups and
 * codes, SIOPE worksheet fields and two expense records, all through sql() on the current-year
 * database. contexto opens the program's Tdm lazily, so rows inserted first are already there when
 * it opens. valor reads one value on the fixture connection, and quandoAbrirModal polls for a
 * modal window to drive while a caller blocks in exec().
 */
#include "Cidade.h"

#include <QSqlQuery>
#include <QPointer>
#include <QWidget>

#include "platform/db/Firebird.h"

void Cidade::SetUp() {
  // Must come first: sql() forwards to municipio.
  municipio = std::make_unique<Municipio>(inst);
  municipio->despesas2018();
  // The literals hold accented text, so they are read as UTF-8 before being appended.
  for (const char* g : {"('001', 'RECURSOS ORDINÁRIOS')", "('002', 'FUNDEB')"})
    sql("INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES " + QString::fromUtf8(g));
  for (const char* v : {"('001', 'RECURSOS PRÓPRIOS')", "('002', 'TRANSFERÊNCIAS DA UNIÃO')", "('003', 'CONVÊNIOS')"})
    sql("INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME) VALUES " + QString::fromUtf8(v));
  for (const char* v : {"('001', '001', 'GERAL')", "('002', '005', 'SALÁRIO-EDUCAÇÃO')", "('002', '007', 'PNAE')",
                        "('003', '001', 'CONVÊNIO ESTADUAL')"})
    sql("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES " + QString::fromUtf8(v));
  // Worksheet fields: group 1 has the fixture's two; group 2 one of each kind the field list filters by.
  for (const char* c : {"(10, 2, NULL, 'N', '361', 'Ensino Fundamental')",
                        "(11, 2, 'C', 'N', '365', 'Educação Infantil - Creche')",
                        "(12, 2, 'P', 'N', '365', 'Educação Infantil - Pré-Escola')",
                        "(13, 2, NULL, 'N', '366', 'Educação de Jovens e Adultos')",
                        "(14, 2, NULL, 'N', '367', 'Educação Especial')",
                        "(15, 2, NULL, 'N', '362', 'Ensino Médio')",
                        "(16, 1, NULL, 'S', '361', 'Ensino Fundamental')",
                        "(17, 1, NULL, 'S', '367', 'Educação Especial')"})
    sql("INSERT INTO SIOPE_TIPO (SIOPE_ID, GRUPO, CRECHE_PREESCOLA, EXCETO_FUNDEB, SUBFUNCAO, DESCRICAO) VALUES " +
        QString::fromUtf8(c));
  // Two records of the generator's concern: a 366 record without a field and a 365 record never marked.
  sql("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, TIPO, CFPRO, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEC, "
      "CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, FONGRUPO, FONCODIGO, DOTAC) VALUES (115, 1, 'N', 'EF', "
      "'12.366.0001.2001', '12', '366', '0001', '2001', '3.3.90.30.00', '3', '3', '90', '30', '00', '001', '0001', 600)");
  sql("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, TIPO, CFPRO, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEC, "
      "CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, FONGRUPO, FONCODIGO, DOTAC) VALUES (116, 1, 'N', 'EI', "
      "'12.365.0001.2001', '12', '365', '0001', '2001', '3.1.90.11.00', '3', '1', '90', '11', '00', '001', '0001', 900)");
}

// Only the context is released here; a test that never called contexto has nothing to release.
void Cidade::TearDown() { dm.reset(); }

Tdm& Cidade::contexto() {
  // Created on the first call and reused after, so every call in a test returns the same context.
  if (!dm) dm = std::make_unique<Tdm>();
  return *dm;
}

QVariant Cidade::valor(const QString& consulta) {
  QSqlQuery q = fb::exec(municipio->atual, consulta);
  // With no row the result is an empty QVariant.
  return q.next() ? q.value(0) : QVariant();
}

void quandoAbrirModal(std::function<void(QWidget*)> acao) {
  // Polls every 10 ms: the modal window only appears after the caller enters exec(). The timer
  // keeps firing inside that nested event loop.
  auto* espera = new QTimer;
  espera->setInterval(10);
  QObject::connect(espera, &QTimer::timeout, [espera, acao] {
    QWidget* modal = QApplication::activeModalWidget();
    // Ticks before a modal window is visible simply wait for the next one.
    if (!modal || !modal->isVisible()) return;
    // The timer is stopped before the action runs, so the action runs once even if it opens
    // another modal window.
    espera->stop();
    espera->deleteLater();
    acao(modal);
    // A window the test's hand did not close would wait forever: close it and fail instead.
    QPointer<QWidget> janela(modal);
    // After 3 s the watchdog fails the test. The QPointer turns null if the window was deleted,
    // and a window no longer the active modal one is left alone.
    QTimer::singleShot(3000, [janela] {
      if (!janela || !janela->isVisible() || QApplication::activeModalWidget() != janela) return;
      ADD_FAILURE() << "the window " << janela->metaObject()->className() << " was left open";
      janela->close();
    });
  });
  espera->start();
}
