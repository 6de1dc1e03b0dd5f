/*
 * Tests the desktop program's dialog layer. QtUserInterface::criaCaixa turns a ui::Message into a
 * QMessageBox with its title, icon, buttons, default and line breaks, and showMessage returns the
 * button that was pressed. Other tests cover the shared wait window and its cursor, the nesting
 * limit of MostraComFundo, the focus colouring of CorDoFoco, and app::protege catching errors.
 * Throughout, the function handed to quandoModal receives the box that the next modal call opens
 * and closes it, so that blocking calls return.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "GuiAmbiente.h"
#include "app/CorDoFoco.h"
#include "app/MostraComFundo.h"
#include "app/QtUserInterface.h"
#include "app/TfrmAguardeVista.h"
#include "app/TratamentoExcecao.h"
#include "app/Traducoes.h"
#include "platform/core/Outcomes.h"
#include "platform/db/DbError.h"
#include "platform/ui/WindowRegistry.h"

namespace {

// Sorting makes the comparison independent of the order in which the style lays out the buttons:
// Yes and No compare as {"&Não", "&Sim"} wherever they sit.
QStringList textos(const QMessageBox& box) {
  QStringList out;
  for (QAbstractButton* b : box.buttons()) out << b->text();
  out.sort();
  return out;
}

}  // namespace

TEST(CaixaDeMensagem, TitleIconButtonsAndDefaultAsAsked) {
  struct Caso {
    ui::Message msg;
    QString titulo;
    QMessageBox::Icon icone;
    QStringList botoes;
    QString padrao;
  };
  // An explicit title is kept as given. An empty title becomes "Erro" for an error and "Atenção"
  // for an information notice. The ampersands are the mnemonics of the translated Yes/No buttons.
  const QList<Caso> casos = {
      {{"Deseja Continuar?", "Atenção", ui::Icon::Question, ui::Yes | ui::No, ui::No},
       "Atenção", QMessageBox::Question, {"&Não", "&Sim"}, "&Não"},
      {{"Escolha o Bimestre de Referência !", "Atenção", ui::Icon::Warning, ui::Ok, ui::Ok},
       "Atenção", QMessageBox::Warning, {"OK"}, "OK"},
      {{"falhou", "", ui::Icon::Error, ui::Ok, ui::Ok}, "Erro", QMessageBox::Critical, {"OK"}, "OK"},
      // Notices without a title of their own read "Atenção", as in the generation window.
      {{"Parâmetros Salvos Com Sucesso!", "", ui::Icon::Information, ui::Ok, ui::Ok},
       "Atenção", QMessageBox::Information, {"OK"}, "OK"},
      {{"gravar?", "Erro na Base de Dados", ui::Icon::Information, ui::Ok | ui::Cancel, ui::Cancel},
       "Erro na Base de Dados", QMessageBox::Information, {"Cancelar", "OK"}, "Cancelar"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.msg.text.toStdString());
    std::unique_ptr<QMessageBox> box(QtUserInterface::criaCaixa(c.msg));
    EXPECT_EQ(box->windowTitle(), c.titulo);
    EXPECT_EQ(box->icon(), c.icone);
    EXPECT_EQ(textos(*box), c.botoes);
    // Asserted rather than expected, because the next line dereferences the default button.
    ASSERT_TRUE(box->defaultButton());
    EXPECT_EQ(box->defaultButton()->text(), c.padrao);
  }
  // The suite's line breaks (CR LF and a lone CR) become lines.
  std::unique_ptr<QMessageBox> box(QtUserInterface::criaCaixa({"a\r\nb\rc", "T", ui::Icon::None, ui::Ok, ui::Ok}));
  // CR LF must give a single newline, not two, and a lone CR must still break the line:
  // "a\r\nb\rc" gives three lines.
  EXPECT_EQ(box->text(), QString("a\nb\nc"));
}

TEST(CaixaDeMensagem, AnswerIsThePressedButtonAndEnterTakesTheDefault) {
  QtUserInterface port;
  // The box offers Yes and No but its default is No, so Return must answer No and not the first
  // button.
  quandoModal([](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); });
  EXPECT_EQ(port.showMessage({"Deseja Continuar?", "Atenção", ui::Icon::Question, ui::Yes | ui::No, ui::No}), ui::No);

  quandoModal([](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_TRUE(box);
    // A click overrides the default: the same question now answers Yes.
    box->button(QMessageBox::Yes)->click();
  });
  EXPECT_EQ(port.showMessage({"Deseja Continuar?", "Atenção", ui::Icon::Question, ui::Yes | ui::No, ui::No}),
            ui::Yes);

  // Escape on a box with only OK answers OK.
  quandoModal([](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); });
  EXPECT_EQ(port.showMessage({"ok", "Atenção", ui::Icon::Warning, ui::Ok, ui::Ok}), ui::Ok);
}

TEST(Aguarde, WaitWindowShowsWhileWorkGoesOnAndTakesTheCursorAlong) {
  QtUserInterface port;
  // frmAguardeVista() is the accessor for the single wait window; it is null whenever no wait is
  // open.
  EXPECT_EQ(TfrmAguardeVista::frmAguardeVista(), nullptr);
  port.beginWait("Lendo as fichas");
  TfrmAguardeVista* aguarde = TfrmAguardeVista::frmAguardeVista();
  ASSERT_TRUE(aguarde);
  EXPECT_TRUE(aguarde->isVisible());
  EXPECT_EQ(aguarde->size(), QSize(400, 100));
  EXPECT_EQ(aguarde->lblCaption->text(), QString("Aguarde..."));
  EXPECT_EQ(aguarde->Lmens1->text(), QString("Lendo as fichas"));
  // beginWait leaves the progress bar at a maximum that keeps it hidden (see the next test).
  EXPECT_FALSE(aguarde->Progress->isVisible());
  ASSERT_TRUE(QApplication::overrideCursor());
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

  // Nested waits share the window; the outer end frees it and gives the cursor back.
  port.beginWait("Gravando");
  // Closing the inner wait must keep the same window open, so the waits are counted and not simply
  // toggled.
  port.endWait();
  EXPECT_EQ(TfrmAguardeVista::frmAguardeVista(), aguarde);
  port.endWait();
  EXPECT_EQ(TfrmAguardeVista::frmAguardeVista(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(Aguarde, ProgressBarOnlyWhenTheCallerDrivesIt) {
  // For a maximum of 1 the bar stays hidden; for 10 it shows. mostra must reset the caption to
  // "Aguarde..." even after it was changed.
  for (int maximo : {1, 10}) {
    TfrmAguardeVista aguarde;
    aguarde.Tag = 99;
    aguarde.Progress->setMaximum(maximo);
    aguarde.lblCaption->setText("outra");
    aguarde.mostra();
    EXPECT_EQ(aguarde.Progress->isVisible(), maximo > 1);
    EXPECT_EQ(aguarde.lblCaption->text(), QString("Aguarde..."));
    aguarde.hide();
    // Hiding the window alone gives back the override cursor; no endWait is needed.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
}

namespace {

// A framed window that frames the next one when it shows, down to `fundo`, then closes with its depth.
class Aninhada : public QDialog {
 public:
  // The two lists are shared by the whole chain of windows, so the test can read, from outside,
  // what each level saw and returned.
  Aninhada(int profundidade, QList<int>* resultados, QList<int>* niveis)
      : profundidade_(profundidade), resultados_(resultados), niveis_(niveis) {}

 protected:
  void showEvent(QShowEvent* e) override {
    QDialog::showEvent(e);
    // The zero-delay timer runs once the show has finished and the dialog's own event loop is
    // running, so the next window opens while this one is still on screen and counted.
    QTimer::singleShot(0, this, [this] {
      niveis_->append(niveisDeFundoEmUso());
      auto* proxima = new Aninhada(profundidade_ + 1, resultados_, niveis_);
      const int r = MostraComFundo(proxima);
      resultados_->append(r);
      delete proxima;  // a non-zero result (or none shown) leaves it to us
      // The window closes with its depth as its result: the first window returns 1.
      setProperty("Tag", profundidade_ * 10);
      done(profundidade_);
    });
  }

 private:
  int profundidade_;
  QList<int>* resultados_;
  QList<int>* niveis_;
};

}  // namespace

// Trace: windows 1 to 5 record levels 1 to 5. Window 5's request for a sixth returns 0 without
// showing it, so no sixth level appears. The results then unwind from the innermost window: 0,
// then 5, 4, 3 and 2. The outermost call returns 1.
TEST(MostraComFundo, FiveLevelsThenTheSixthShowsNothing) {
  QList<int> resultados, niveis;
  auto* primeira = new Aninhada(1, &resultados, &niveis);
  QPointer<Aninhada> vigia(primeira);
  EXPECT_EQ(MostraComFundo(primeira), 1);
  EXPECT_TRUE(vigia);  // a non-zero result leaves the window to the caller
  delete primeira;
  EXPECT_EQ(niveis, QList<int>({1, 2, 3, 4, 5}));
  EXPECT_EQ(resultados, QList<int>({0, 5, 4, 3, 2}));
  // Once the chain has unwound, no level is left counted.
  EXPECT_EQ(niveisDeFundoEmUso(), 0);
}

// A rejected dialog yields 0, so MostraComFundo deletes it itself; the QPointer turns null.
TEST(MostraComFundo, ZeroResultFreesTheWindow) {
  // A window that is cancelled as soon as it shows.
  class Cancelada : public QDialog {
   protected:
    void showEvent(QShowEvent* e) override {
      QDialog::showEvent(e);
      // The reject is deferred with a zero-delay timer, so it runs inside the modal loop and not
      // before the window is shown.
      QTimer::singleShot(0, this, &QDialog::reject);
    }
  };
  auto* janela = new Cancelada;
  QPointer<QDialog> vigia(janela);
  EXPECT_EQ(MostraComFundo(janela), 0);
  EXPECT_FALSE(vigia);
  EXPECT_EQ(niveisDeFundoEmUso(), 0);
}

// After instala(), the input with focus takes CorDoFoco::kVerde as its Base colour and gets its
// previous palette back when it loses focus.
TEST(CorDoFoco, TheFocusedInputTurnsGreenAndGetsItsColoursBack) {
  CorDoFoco cor;
  cor.instala();
  QWidget janela;
  auto* layout = new QVBoxLayout(&janela);
  auto* comum = new QLineEdit(&janela);
  auto* marcado = new QLineEdit(&janela);
  marcado->setProperty("tag", 99);
  auto* proprio = new QLineEdit(&janela);
  QPalette amarelo = proprio->palette();
  amarelo.setColor(QPalette::Base, Qt::yellow);
  proprio->setPalette(amarelo);
  auto* combo = new QComboBox(&janela);
  combo->setEditable(true);
  auto* botao = new QPushButton("x", &janela);
  for (QWidget* w : std::initializer_list<QWidget*>{comum, marcado, proprio, combo, botao}) layout->addWidget(w);
  const QColor original = comum->palette().color(QPalette::Base);
  janela.show();
  janela.activateWindow();
  // Focus changes only produce focus events in an active window, so the test waits for activation.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));

  comum->setFocus();
  // processa lets the focus events be delivered before the palette is read.
  processa();
  EXPECT_EQ(comum->palette().color(QPalette::Base), CorDoFoco::kVerde);

  marcado->setFocus();
  processa();
  EXPECT_EQ(comum->palette().color(QPalette::Base), original);
  EXPECT_EQ(marcado->palette().color(QPalette::Base), original);  // tagged 99: left alone

  proprio->setFocus();
  processa();
  // The yellow palette set by the program must come back afterwards, not a default palette: the
  // colour is restored, not reset.
  EXPECT_EQ(proprio->palette().color(QPalette::Base), CorDoFoco::kVerde);
  combo->setFocus();
  processa();
  EXPECT_EQ(proprio->palette().color(QPalette::Base), QColor(Qt::yellow));
  // An editable combo colours both itself and its inner line edit.
  EXPECT_EQ(combo->palette().color(QPalette::Base), CorDoFoco::kVerde);
  EXPECT_EQ(combo->lineEdit()->palette().color(QPalette::Base), CorDoFoco::kVerde);

  botao->setFocus();
  processa();
  EXPECT_EQ(combo->palette().color(QPalette::Base), original);
  // colore reports false for a button, which is not an input to colour.
  EXPECT_FALSE(CorDoFoco::colore(botao));
}

TEST(TratamentoExcecao, SilentCancelAndOneBoxPerError) {
  ui::ScriptedUserInterface tela;
  ui::ScopedPort port(&tela);
  // protege returns false when its function throws and true when it finishes. OperationAborted
  // counts as a silent cancel and shows no box.
  EXPECT_FALSE(app::protege([] { throw OperationAborted(); }));
  EXPECT_TRUE(tela.messages.isEmpty());
  EXPECT_TRUE(app::protege([] {}));

  EXPECT_FALSE(app::protege([] { throw AppError("Não é possível criar o diretório: X"); }));
  EXPECT_FALSE(app::protege([] { throw std::runtime_error("falta memória"); }));
  // Exactly one box each for the AppError and the standard exception, each carrying the thrown
  // text.
  ASSERT_EQ(tela.messages.size(), 2);
  EXPECT_TRUE(tela.messages[0].text.contains("Não é possível criar o diretório: X"));
  EXPECT_TRUE(tela.messages[1].text.contains("falta memória"));
  // The first argument of DatabaseError is the shown text; the second ("x") does not appear in it.
  EXPECT_EQ(app::textoDoErro(std::make_exception_ptr(DatabaseError("lock conflict on no wait transaction", "x"))),
            QString("lock conflict on no wait transaction"));
}

TEST(TratamentoExcecao, AnErrorEscapingAnEventHandlerIsShownNotFatal) {
  ui::ScriptedUserInterface tela;
  ui::ScopedPort port(&tela);
  class Estoura : public QObject {
   protected:
    bool event(QEvent* e) override {
      if (e->type() == QEvent::User) throw AppError("estourou");
      return QObject::event(e);
    }
  } alvo;
  QEvent evento(QEvent::User);
  // The throw is caught before it leaves sendEvent: the call returns false and the error arrives
  // as one box instead of ending the process.
  EXPECT_FALSE(QCoreApplication::sendEvent(&alvo, &evento));
  ASSERT_EQ(tela.messages.size(), 1);
  EXPECT_TRUE(tela.messages[0].text.contains("estourou"));
}

TEST(Traducoes, TheStandardDialogsSpeakPortuguese) {
  ASSERT_TRUE(app::instalaTraducoes());
  QFileDialog dialogo(nullptr, QStringLiteral("Salvando Arquivo Texto"));
  // A non-native dialog is forced so that Qt's own widgets, whose texts the installed translations
  // affect, are the ones inspected.
  dialogo.setOption(QFileDialog::DontUseNativeDialog);
  dialogo.setAcceptMode(QFileDialog::AcceptSave);
  QStringList textos;
  // The mnemonic ampersands are stripped, so "&Salvar" matches "Salvar".
  for (QAbstractButton* b : dialogo.findChildren<QAbstractButton*>()) textos << b->text().remove('&');
  for (QLabel* l : dialogo.findChildren<QLabel*>()) textos << l->text().remove('&');
  for (const char* esperado : {"Salvar", "Cancelar", "Procurar em:", "Nome do arquivo:"})
    EXPECT_TRUE(textos.contains(QString::fromUtf8(esperado))) << esperado << ": " << textos.join('|').toStdString();
}
