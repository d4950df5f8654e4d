package org.siren.host;

import android.app.AlertDialog;
import android.content.Context;
import android.content.DialogInterface;
import android.os.Bundle;
import android.os.Vibrator;
import android.util.Log;
import android.widget.Toast;

import org.siren.engine.GamePlayer;

/**
 * The host the game runs in. The game calls one public method per host call, by name, with one
 * text, from its own thread; each answers the way the desktop host does until a channel's SDK
 * takes its place: the requests the game waits for are answered at once, alerts are toasts, and
 * a reward video is a dialog whose buttons answer success or failure. Every answer goes back
 * through GamePlayer.sendToGame.
 */
public class SirenHostActivity extends HostBase {
    private static final String TAG = "siren-host";

    /** A typical test channel: every channel-dependent button of the menus shows. */
    static final String DEFAULT_CHANNEL =
            "{\"channelName\":\"test\",\"mail\":\"support@siren.example\",\"moreGames\":true,\"ysclBtn\":true,"
            + "\"showMail\":true,\"showAdIcon\":false,\"showExit\":true,\"showLogout\":true,\"platform\":\"Android\","
            + "\"showSideCard\":false,\"safeSize\":0,\"entrance\":\"true_true\","
            + "\"SCIauthor\":\"Siren Team\",\"SCInumber\":\"DEV-0000\",\"AGE\":8}";

    static final String PRIVACY_TEXT =
            "Siren test build. This build collects no personal data, shows no real advertising and "
            + "sends nothing over the network on its own. Progress is stored only on this device.";

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        GamePlayer.currentActivity = this;
    }

    @Override
    protected void onDestroy() {
        if (GamePlayer.currentActivity == this) GamePlayer.currentActivity = null;
        super.onDestroy();
    }

    // ---- requests the game waits for -------------------------------------------------------

    public void onChannelInfo(String arg) { answer("callChannel", DEFAULT_CHANNEL); }

    /** No picture of the channel's own: the game shows its default for the slot. */
    public void CustomizeImg(String slot) { answer("callImgArr", slot + "_QNV_"); }

    public void YinSiZhengCeVal(String arg) { answer("callYSVal", PRIVACY_TEXT); }

    public void onAbPath(String arg) { answer("callAbPath", "[]"); }

    public void ADShowVideo(String reason) { showVideo(reason); }

    public void TestADShowVideo(String reason) { showVideo(reason); }

    // ---- what the player sees --------------------------------------------------------------

    public void ADShowAlert(String text) { toast(text); }

    public void ADShowMoreExciting(String arg) { toast("More games"); }

    public void YinSiZhengCe(String arg) { showText("Privacy policy", PRIVACY_TEXT); }

    public void onShowSideCardView(String arg) { toast("Side card"); }

    public void onLogout(String arg) { toast("Logged out"); }

    public void ADShowQuit(String arg) {
        log("ADShowQuit", arg);
        runOnUiThread(new Runnable() {
            @Override
            public void run() { finish(); }
        });
    }

    public void onVibrateShort(String arg) { vibrate(40); }

    public void onVibrateLong(String arg) { vibrate(400); }

    // ---- placements, moments and reports: a channel's SDK acts on these; here they are logged

    public void onReady(String arg) { log("onReady", arg); }

    public void onEnterGame(String arg) { log("onEnterGame", arg); }

    public void onReqOperate(String moment) { log("onReqOperate", moment); }

    public void ADShowNative(String code) { log("ADShowNative", code); }

    public void TestADShowNative(String code) { log("TestADShowNative", code); }

    public void ADInterstitial(String arg) { log("ADInterstitial", arg); }

    public void TestADInterstitial(String arg) { log("TestADInterstitial", arg); }

    public void showIconNavtive(String position) { log("showIconNavtive", position); }

    public void reportAdShow(String id) { log("reportAdShow", id); }

    public void reportAdClick(String id) { log("reportAdClick", id); }

    public void startDownload(String id) { log("startDownload", id); }

    public void reportAdclose(String id) { log("reportAdclose", id); }

    public void icon_reportAdShow(String id) { log("icon_reportAdShow", id); }

    public void icon_reportAdClick(String id) { log("icon_reportAdClick", id); }

    public void icon_startDownload(String id) { log("icon_startDownload", id); }

    public void icon_reportAdclose(String id) { log("icon_reportAdclose", id); }

    // ---- helpers ---------------------------------------------------------------------------

    /** The answer to a reward video: exactly one per request. */
    void videoEnded(boolean watched) {
        if (watched) answer("callMsg", "ok");
        else answer("callFail", "skipped");
    }

    private void showVideo(final String reason) {
        log("video", reason);
        runOnUiThread(new Runnable() {
            @Override
            public void run() {
                new AlertDialog.Builder(SirenHostActivity.this)
                        .setTitle("Reward video")
                        .setMessage(reason)
                        .setCancelable(false)
                        .setPositiveButton("Watched", new DialogInterface.OnClickListener() {
                            @Override
                            public void onClick(DialogInterface dialog, int which) { videoEnded(true); }
                        })
                        .setNegativeButton("Skip", new DialogInterface.OnClickListener() {
                            @Override
                            public void onClick(DialogInterface dialog, int which) { videoEnded(false); }
                        })
                        .show();
            }
        });
    }

    private void showText(final String title, final String text) {
        runOnUiThread(new Runnable() {
            @Override
            public void run() {
                new AlertDialog.Builder(SirenHostActivity.this).setTitle(title).setMessage(text)
                        .setPositiveButton("OK", null).show();
            }
        });
    }

    private void toast(final String text) {
        log("toast", text);
        runOnUiThread(new Runnable() {
            @Override
            public void run() { Toast.makeText(SirenHostActivity.this, text, Toast.LENGTH_SHORT).show(); }
        });
    }

    // The one-shot effect form needs API 26; the plain duration works on every version we run on.
    @SuppressWarnings("deprecation")
    private void vibrate(long milliseconds) {
        Vibrator vibrator = (Vibrator) getSystemService(Context.VIBRATOR_SERVICE);
        if (vibrator != null) vibrator.vibrate(milliseconds);
    }

    private static void answer(String message, String payload) { GamePlayer.sendToGame(message, payload); }

    private static void log(String method, String arg) { Log.i(TAG, method + " " + arg); }
}
