#pragma once

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QPushButton;

namespace platform::data {
class DataSet;
class DataSource;
class Field;
} // namespace platform::data

// The filter dialog ("Pesquisar", F8): up to three fields of the active screen's
// dataset, each with a value or a range, rewrite the dataset's statement.
class TfrmPesquisa : public QDialog {
    Q_OBJECT
public:
    enum class TipoCampo { Texto, Memo, Numero, Data, LookUp, Marcador };

    // `mywhere` is the screen's fixed filter; `erro` reports what the database refuses.
    TfrmPesquisa(platform::data::DataSet* dataSet, const QString& mywhere, std::function<void(const QString&)> erro,
                 QWidget* parent = nullptr);
    ~TfrmPesquisa() override;

    QComboBox* cb1;
    QComboBox* cb2;
    QComboBox* cb3;
    QPushButton* bttPesquisar;
    QPushButton* bttMostrarTodos;
    QPushButton* bttFechar;
    QPushButton* bttAplicar;

    void MontaCombos();
    void VerificaTipoCampo(QComboBox* combo);
    bool MontaConteudoPesquisa(TipoCampo tipo, int linha);
    void ExcluiCamposSobrepostos(int linha);
    void VerificaCamposBrancos();

    // The condition text for the rows as they stand (" where ..."); empty, after a
    // message, when a value cannot be used.
    QString MontaCondicao();
    // "&Aplicar": true when the dataset was reopened with the filter.
    bool bttAplicarClick();
    void bttPesquisarClick();
    void bttMostrarTodosClick();

    // Opens the dataset with a rewritten statement; what the database refuses goes to
    // `erro` and leaves the dataset closed.
    static bool Reabre(platform::data::DataSet* ds, const QString& sql, const std::function<void(const QString&)>& erro);

    // The field chosen in a row (1 to 3), null when none.
    platform::data::Field* CampoDaLinha(int linha) const;

private:
    struct Linha;
    std::vector<std::unique_ptr<Linha>> linhas_;
    platform::data::DataSet* ds_;
    QString mywhere_;
    std::function<void(const QString&)> erro_;
    bool montando_ = false;

    QList<platform::data::Field*> camposOferecidos() const;
    platform::data::Field* campoPorLegenda(const QString& legenda) const;
    void escolheu(int linha);
    bool reabre(const QString& sql);
};
