// The preview's and the designer's save dialogs ask again for a name the output guard refuses, and the
// refused file is left as it was.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "../ReportFixtures.h"
#include "platform/os/OutputGuard.h"
#include "platform/reportengine/Layout.h"
#include "platform/reportengine/PdfExport.h"
#include "platform/reportengine/Print.h"
#include "platform/reportengine/XlsxExport.h"
#include "platform/reportengine/widgets/DesignerWindow.h"
#include "platform/reportengine/widgets/PreviewWindow.h"
#include "platform/ui/UserInterface.h"

using namespace report;

namespace {

// Answers every save dialog the program opens with the next name of `nomes` (cancels when none is left),
// and confirms replacing an existing file; records the name each dialog proposed.
// Each answer is given after the poll has returned: the dialog's accept() asks "replace it?" in a box of
// its own, and a timer does not fire again while its own slot runs, so a box opened inside the poll would
// never be answered (the test hung there). The dialog answered is held by a guarded pointer: the static
// dialog functions build a new dialog for each question, often at the address of the one before.
class Respostas {
 public:
  explicit Respostas(QStringList nomes) : nomes_(std::move(nomes)) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { responde(); });
    timer_.start();
  }
  QStringList propostos;

 private:
  void responde() {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* caixa = qobject_cast<QMessageBox*>(modal)) {  // "already exists. Replace it?"
      if (QAbstractButton* sim = caixa->button(QMessageBox::Yes)) QTimer::singleShot(0, sim, &QAbstractButton::click);
      return;
    }
    auto* dialogo = qobject_cast<QFileDialog*>(modal);
    if (!dialogo || !dialogo->isVisible() || dialogo == ultimo_) return;
    ultimo_ = dialogo;
    propostos << dialogo->selectedFiles().value(0);
    if (nomes_.isEmpty()) {
      QTimer::singleShot(0, dialogo, &QDialog::reject);
      return;
    }
    // The name is typed into the name box, as a person does: selectFile() leaves the box as it is while
    // the box has the focus.
    QTimer::singleShot(0, dialogo, [dialogo, nome = nomes_.takeFirst()] {
      auto* caixaNome = dialogo->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      if (!caixaNome) {
        ADD_FAILURE() << "the save dialog has no name box";
        dialogo->reject();
        return;
      }
      caixaNome->setText(nome);
      static_cast<QDialog*>(dialogo)->accept();  // protected in QFileDialog
    });
  }
  QStringList nomes_;
  QTimer timer_;
  QPointer<QFileDialog> ultimo_;
};

class SaidaEscolhida : public ::testing::Test {
 protected:
  void SetUp() override {
    os::setOutputRule([](const QString& caminho) {
      return QFileInfo(caminho).completeBaseName() == "PROIBIDO" ? QStringLiteral("Arquivo da instalação: escolha outro nome.")
                                                                 : QString();
    });
    fixtures::buildRevenueReport(relatorio);
    for (const char* nome : {"PROIBIDO.pdf", "PROIBIDO.xlsx", "PROIBIDO.RTM"}) {
      QFile f(dir.filePath(nome));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("da instalação");
    }
  }
  void TearDown() override { os::setOutputRule({}); }
  QByteArray le(const QString& nome) {
    QFile f(dir.filePath(nome));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  QTemporaryDir dir;
  Report relatorio;
  ui::ScriptedUserInterface tela;
  ui::ScopedPort porta{&tela};
};

TEST_F(SaidaEscolhida, PreviewExportsAskAgainForARefusedName) {
  PreviewWindow janela(relatorio, layout(relatorio));
  for (const char* extensao : {"pdf", "xlsx"}) {
    SCOPED_TRACE(extensao);
    tela.messages.clear();
    const QString proibido = dir.filePath(QString("PROIBIDO.") + extensao);
    const QString outro = dir.filePath(QString("outro.") + extensao);
    Respostas respostas({proibido, outro});
    QAction* exportar = janela.findChild<QAction*>(extensao == QString("pdf") ? "exportarPdf" : "exportarPlanilha");
    ASSERT_TRUE(exportar);
    exportar->trigger();
    ASSERT_EQ(tela.messages.size(), 1);
    EXPECT_EQ(tela.messages[0].text, QString("Arquivo da instalação: escolha outro nome."));
    EXPECT_EQ(tela.messages[0].icon, ui::Icon::Warning);
    ASSERT_EQ(respostas.propostos.size(), 2);  // asked again, with the refused name proposed
    EXPECT_EQ(respostas.propostos[1], proibido);
    EXPECT_EQ(le(QString("PROIBIDO.") + extensao), QByteArray("da instalação"));
    EXPECT_GT(QFileInfo(outro).size(), 1000);
  }
}

TEST_F(SaidaEscolhida, DesignerSavesALayoutFileOnlyWhereTheGuardAllows) {
  DesignerWindow janela(relatorio);
  {
    Respostas respostas({dir.filePath("PROIBIDO.RTM")});  // then cancelled
    EXPECT_FALSE(janela.saveAs());
    EXPECT_EQ(respostas.propostos.size(), 2);
  }
  EXPECT_EQ(le("PROIBIDO.RTM"), QByteArray("da instalação"));
  // A template that came from a refused place is saved under a new name, never over it.
  relatorio.templateFileName = dir.filePath("PROIBIDO.RTM");
  {
    Respostas respostas({dir.filePath("meu.RTM")});
    EXPECT_TRUE(janela.save());
  }
  EXPECT_EQ(le("PROIBIDO.RTM"), QByteArray("da instalação"));
  EXPECT_GT(QFileInfo(dir.filePath("meu.RTM")).size(), 100);
}

// Behind the dialogs, the writers themselves refuse: no way around the guard writes the file.
TEST_F(SaidaEscolhida, TheWritersRefuseWhatTheGuardRefuses) {
  const Document documento = layout(relatorio);
  const auto recusa = [&](const char* nome, const std::function<void(const QString&)>& grava) {
    SCOPED_TRACE(nome);
    EXPECT_THROW(grava(dir.filePath(nome)), os::OutputRefused);
    EXPECT_EQ(le(nome), QByteArray("da instalação"));
  };
  recusa("PROIBIDO.pdf", [&](const QString& p) { writePdf(documento, p, {}); });
  recusa("PROIBIDO.xlsx", [&](const QString& p) { writeXlsx(documento, p, {}); });
  recusa("PROIBIDO.RTM", [&](const QString& p) { relatorio.saveTemplateToFile(p); });
  recusa("PROIBIDO.pdf", [&](const QString& p) { ImprimeRelatorio(relatorio, p); });
  recusa("PROIBIDO.pdf", [&](const QString& p) { os::writeOutputFile(p, "outra coisa"); });
  // What is not a regular file, with or without a rule.
  os::setOutputRule({});
  EXPECT_THROW(writePdf(documento, dir.path(), {}), os::OutputRefused);
  EXPECT_THROW(os::writeOutputFile("/dev/null", "x"), os::OutputRefused);
  ASSERT_TRUE(QFile::link(dir.filePath("nenhum"), dir.filePath("quebrado.pdf")));
  EXPECT_THROW(writePdf(documento, dir.filePath("quebrado.pdf"), {}), os::OutputRefused);
  QStringList arquivos = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
  arquivos.sort();
  EXPECT_EQ(arquivos, QStringList({"PROIBIDO.RTM", "PROIBIDO.pdf", "PROIBIDO.xlsx", "quebrado.pdf"}));  // nothing new
}

}  // namespace
