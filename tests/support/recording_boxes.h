#pragma once
// Message boxes for the window tests: every question and error is written down, questions
// get the answer the test set (Yes unless told otherwise), warnings that risk something too.
#include <QString>
#include <vector>

#include "app/message_boxes.h"

namespace kartoplan::test {

class RecordingBoxes final : public MessageBoxes {
  public:
    explicit RecordingBoxes(Answer given = Answer::Yes) : answer(given) {}
    Answer AskYesNo(QWidget*, const QString& question) override {
        questions.push_back(question);
        return answer;
    }
    Answer AskRisky(QWidget*, const QString& question) override {
        warnings.push_back(question);
        return answer;
    }
    void ShowError(QWidget*, const QString& text) override { errors.push_back(text); }

    Answer answer;
    std::vector<QString> questions;
    std::vector<QString> warnings;
    std::vector<QString> errors;
};

}  // namespace kartoplan::test
