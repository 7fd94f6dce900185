// A notice reworded here but not in the document beside it.
void DrawNotices() {
    Draw("No audio device");
    Draw("Source limit reached (2048)");
    SetText(paused ? "Resume" : "Pause");
}
